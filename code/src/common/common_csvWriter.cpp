/*
 * Builds a CSV file in memory and puts it on disk in one step. The cell methods escape a value by
 * the file's form and pass it to addCell(), which places the commas in m_strContent; endRow()
 * closes the row. bytes() encodes the collected text only when the file is written, so rows may
 * still be added between open() and commit(). The path goes through QSaveFile, which leaves an
 * older file in place until the commit succeeds.
 */
#include "common/common_csvWriter.h"

#include "common/common_csv.h"
#include "common/common_func.h"

#include <QSaveFile>
#include <QTextCodec>

CCsvWriter::CCsvWriter(Form form, Encoding encoding)
    : m_eForm(form)
    , m_eEncoding(encoding)
{}

// An open file that was never committed is dropped; the older file stays.
CCsvWriter::~CCsvWriter() = default;

QString CCsvWriter::textCell(Form form, const QString &value)
{
    return form == Form::ForPeople ? CCsvField::forPeople(value) : CCsvField::fixedFormat(value);
}

QString CCsvWriter::wholeCell(Form form, const QString &value)
{
    if (form == Form::ForPeople)
        return CCsvField::forPeople(value);
    // The tab goes in before the test for quotes, so it ends up inside them: "=a" becomes a tab
    // and =a, while "=a,b" becomes the same kind of cell within quotes.
    const QString cell = CCsvField::startsLikeFormula(value) ? QLatin1Char('\t') + value : value;
    const bool plain = !cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) &&
                       !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r'));
    return plain ? cell : CCsvField::quoted(cell);
}

void CCsvWriter::addCell(const QString &cell)
{
    // The flag, not the content, tells whether a comma is due, so an empty first cell still
    // counts: "" and "a" give ",a".
    if (m_bRowStarted)
        m_strContent += QLatin1Char(',');
    m_strContent += cell;
    m_bRowStarted = true;
}

CCsvWriter &CCsvWriter::text(const QString &value)
{
    addCell(textCell(m_eForm, value));
    return *this;
}

CCsvWriter &CCsvWriter::own(const QString &value)
{
    if (m_eForm == Form::ForPeople) {
        addCell(CCsvField::quoted(value));
    } else {
        // Stripped rather than quoted, as cells of this form carry no quotes: "a,b" is written as
        // ab.
        QString cell = value;
        cell.remove(QLatin1Char(',')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        addCell(cell);
    }
    return *this;
}

CCsvWriter &CCsvWriter::number(qint64 value)
{
    addCell(QString::number(value));
    return *this;
}

CCsvWriter &CCsvWriter::secret(const QString &value)
{
    addCell(CCsvField::secret(value));
    return *this;
}

CCsvWriter &CCsvWriter::whole(const QString &value)
{
    addCell(wholeCell(m_eForm, value));
    return *this;
}

CCsvWriter &CCsvWriter::raw(const QString &value)
{
    addCell(value);
    return *this;
}

CCsvWriter &CCsvWriter::endRow()
{
    // Without a cell before it, this writes a blank line.
    m_strContent += QLatin1Char('\n');
    m_bRowStarted = false;
    return *this;
}

CCsvWriter &CCsvWriter::textRow(const QStringList &cells)
{
    // The cells join a row already begun, so a row may start with single cells and end with this
    // call.
    for (const QString &cell : cells)
        text(cell);
    return endRow();
}

CCsvWriter &CCsvWriter::rawRow(const QStringList &cells)
{
    for (const QString &cell : cells)
        raw(cell);
    return endRow();
}

CCsvWriter &CCsvWriter::ownRow(const QStringList &cells)
{
    for (const QString &cell : cells)
        own(cell);
    return endRow();
}

QString CCsvWriter::content() const
{
    return m_strContent;
}

QByteArray CCsvWriter::bytes() const
{
    switch (m_eEncoding) {
    case Encoding::Utf8WithBom:
        return QByteArray("\xEF\xBB\xBF") + m_strContent.toUtf8();
    case Encoding::Gbk:
        // GBK has no room for many scripts (Arabic, Hebrew, emoji): such a file is written as UTF-8
        // behind its byte-order mark, which the program's CSV reader takes as UTF-8, so that no
        // character comes back as "?".
        if (QTextCodec *gbk = QTextCodec::codecForName("GBK")) {
            // The whole text is tested at once, because one file has one encoding: a single
            // character outside GBK moves the entire file to UTF-8. The same happens when the
            // codec is not available.
            if (gbk->canEncode(m_strContent))
                return gbk->fromUnicode(m_strContent);
        }
        return QByteArray("\xEF\xBB\xBF") + m_strContent.toUtf8();
    case Encoding::Utf8:
    default:
        return m_strContent.toUtf8();
    }
}

bool CCsvWriter::open(const QString &path, bool ownerOnly, QString *error)
{
    m_pFile = std::make_unique<QSaveFile>(path);
    m_strPath = path;
    m_bOwnerOnly = ownerOnly;
    if (!m_pFile->open(QIODevice::WriteOnly)) {
        if (error)
            *error = m_pFile->errorString();
        m_pFile.reset();
        return false;
    }
    // Done while the new file is still empty, so no credential is written before the rights are
    // narrowed.
    if (ownerOnly && !m_pFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = m_pFile->errorString();
        m_pFile->cancelWriting();
        m_pFile.reset();
        return false;
    }
    return true;
}

bool CCsvWriter::commit(QString *error)
{
    if (!m_pFile) {
        if (error)
            *error = QStringLiteral("not open");
        return false;
    }
    const QByteArray data = bytes();
    // The order matters: after a short write commit() is not called, and the reset below drops the
    // unfinished file.
    const bool written = m_pFile->write(data) == data.size() && m_pFile->commit();
    // The error text has to be taken before the reset destroys the file object.
    if (!written && error)
        *error = m_pFile->errorString();
    // Released on success and failure alike, so another commit() needs a new open(). The collected
    // rows stay.
    m_pFile.reset();
    if (!written)
        return false;
    // The replaced file keeps the rights of the one it replaced on some systems: restrict it again.
    return !m_bOwnerOnly || restrictToOwner(m_strPath);
}

bool CCsvWriter::save(const QString &path, bool ownerOnly, QString *error)
{
    return open(path, ownerOnly, error) && commit(error);
}
