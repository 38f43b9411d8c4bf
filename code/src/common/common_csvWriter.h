#pragma once

// The one writer of every CSV file the program writes. A file is written in one of two forms, and each
// cell is escaped by the form of its file, so that no device-supplied text can turn into a formula in a
// spreadsheet or shift the cells of a row:
// - ForPeople (exports and reports people open): cells quoted per RFC 4180 where needed, and text
//   that starts with "=", "+", "-" or "@" written behind an apostrophe;
// - FixedFormat (files the program reads back in its own form, whose cells are never quoted):
//   separators and line breaks stripped, and such text written behind the tab the formats already use
//   for number-like cells (CCsvField::readFixed removes it again).
// In both forms a secret (a password) is quoted so that any password round-trips, and numbers and the
// program's own words (kind lines, column titles, status texts) are written as they are.
// The writer collects the rows and writes the file in one step (QSaveFile), owner-only when it holds
// credentials.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QSaveFile;

class CCsvWriter
{
public:
    enum class Form
    {
        ForPeople,
        FixedFormat,
    };

    enum class Encoding
    {
        Utf8WithBom,
        Utf8,
        // The program's older fixed files (the device-list cache): GBK through the explicit codec, or
        // UTF-8 with its byte-order mark when the text holds characters GBK cannot carry.
        Gbk,
    };

    explicit CCsvWriter(Form form, Encoding encoding = Encoding::Utf8WithBom);
    ~CCsvWriter();
    CCsvWriter(const CCsvWriter &) = delete;
    CCsvWriter &operator=(const CCsvWriter &) = delete;

    // A text cell: device-supplied or typed text, escaped by the file's form.
    CCsvWriter &text(const QString &value);
    // A cell of the program's own (a number as text, a title, a status word): separators still cannot
    // break the row, but nothing is prefixed.
    CCsvWriter &own(const QString &value);
    CCsvWriter &number(qint64 value);
    // A password or other secret: always quoted, a formula-like start behind a tab (CCsvField::secret).
    CCsvWriter &secret(const QString &value);
    // A text kept whole in a fixed file (a package path, an OSD custom text): a formula-like start behind
    // the tab, and quoted per RFC 4180 only when it holds a separator, a quote or a line break, so the
    // shared reader gives back exactly what was written. In a file for people, as text().
    CCsvWriter &whole(const QString &value);
    // A cell written exactly as given: only for a cell the file's form already fixed (a "\t" + digits
    // cell of the platform-access file).
    CCsvWriter &raw(const QString &value);
    // Ends the current row.
    CCsvWriter &endRow();

    // A whole row of text cells (text()), then endRow().
    CCsvWriter &textRow(const QStringList &cells);
    // A whole row of cells already in the file's form (raw()), then endRow().
    CCsvWriter &rawRow(const QStringList &cells);
    // A whole row of the program's own cells (own()), then endRow(): titles and kind lines.
    CCsvWriter &ownRow(const QStringList &cells);

    // The rows so far, each ended by "\n".
    QString content() const;
    // The file's bytes: the content in the writer's encoding, with the byte-order mark when it has one.
    QByteArray bytes() const;

    // Writes the file in one step, replacing an older one only once the new one is complete. With
    // ownerOnly the file is readable by its owner alone from the first byte. False when it cannot be
    // written; *error, when given, then says why.
    bool save(const QString &path, bool ownerOnly, QString *error = nullptr);

    // save() in two steps, for a writer that must know before its work starts that the file can be
    // written: open() takes the path (false when it cannot be opened), commit() writes the rows
    // collected meanwhile and replaces the older file.
    bool open(const QString &path, bool ownerOnly, QString *error = nullptr);
    bool commit(QString *error = nullptr);

    // One cell in the form, as text() writes it.
    static QString textCell(Form form, const QString &value);
    // One cell in the form, as whole() writes it.
    static QString wholeCell(Form form, const QString &value);

private:
    void addCell(const QString &cell);

    Form m_eForm;
    Encoding m_eEncoding;
    std::unique_ptr<QSaveFile> m_pFile;
    QString m_strPath;
    bool m_bOwnerOnly = false;
    QString m_strContent;
    bool m_bRowStarted = false;
};
