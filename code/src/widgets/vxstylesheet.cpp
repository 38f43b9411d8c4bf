#include "widgets/vxstylesheet.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

namespace {

// The definitions of the sheet the program loaded last; empty until one is loaded.
QString &loadedDefinitions()
{
    static QString definitions;
    return definitions;
}

const QRegularExpression &definitionLine()
{
    static const QRegularExpression line(
        QStringLiteral("^[ \\t]*@define[ \\t]+([A-Za-z][A-Za-z0-9_]*)[ \\t]+([^\\s;]+)[ \\t]*;?[ \\t]*\\r?$"),
        QRegularExpression::MultilineOption);
    return line;
}

QString definitionsOf(const QString &sheetTemplate)
{
    QString definitions;
    QRegularExpressionMatchIterator it = definitionLine().globalMatch(sheetTemplate);
    while (it.hasNext())
        definitions += it.next().captured(0).trimmed() + QLatin1Char('\n');
    return definitions;
}

} // namespace

QString expandStyleSheetTemplate(const QString &sheetTemplate, QStringList *problems)
{
    const QRegularExpression &definition = definitionLine();
    static const QRegularExpression use(QStringLiteral("@([A-Za-z][A-Za-z0-9_]*)@"));

    QHash<QString, QString> values;
    QString body;
    int from = 0;
    QRegularExpressionMatchIterator defs = definition.globalMatch(sheetTemplate);
    while (defs.hasNext()) {
        const QRegularExpressionMatch m = defs.next();
        body += sheetTemplate.midRef(from, m.capturedStart() - from);
        // The line break after a definition goes with it.
        from = m.capturedEnd();
        if (from < sheetTemplate.size() && sheetTemplate.at(from) == QLatin1Char('\n'))
            ++from;
        if (values.contains(m.captured(1))) {
            if (problems)
                problems->append(QStringLiteral("colour @%1@ defined twice").arg(m.captured(1)));
            continue;
        }
        values.insert(m.captured(1), m.captured(2));
    }
    body += sheetTemplate.midRef(from);

    QString sheet;
    sheet.reserve(body.size());
    from = 0;
    QRegularExpressionMatchIterator uses = use.globalMatch(body);
    while (uses.hasNext()) {
        const QRegularExpressionMatch m = uses.next();
        sheet += body.midRef(from, m.capturedStart() - from);
        const auto value = values.constFind(m.captured(1));
        if (value != values.constEnd()) {
            sheet += *value;
        } else {
            sheet += m.capturedRef(0);
            if (problems)
                problems->append(QStringLiteral("colour @%1@ is not defined").arg(m.captured(1)));
        }
        from = m.capturedEnd();
    }
    sheet += body.midRef(from);
    return sheet;
}

QString readApplicationStyleSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Style sheet not read:" << path;
        return QString();
    }
    const QByteArray content = file.readAll();
    const int nul = content.indexOf('\0');
    const QString sheetTemplate = QString::fromUtf8(nul >= 0 ? content.left(nul) : content);
    QStringList problems;
    const QString sheet = expandStyleSheetTemplate(sheetTemplate, &problems);
    loadedDefinitions() = definitionsOf(sheetTemplate);
    for (const QString &problem : problems)
        qWarning() << "Style sheet" << path << ":" << problem;
    return sheet;
}

void setStyleState(QWidget *widget, const char *property, const QVariant &value)
{
    if (widget->property(property) == value)
        return;
    widget->setProperty(property, value);
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    // Children whose rules name the property through an ancestor selector look again too.
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
    widget->update();
}

QString styleSheetWithNamedColours(const QString &sheetTemplate)
{
    static const QString builtIn = []() {
        QFile file(QStringLiteral(":/style.qss"));
        return file.open(QIODevice::ReadOnly) ? definitionsOf(QString::fromUtf8(file.readAll())) : QString();
    }();
    const QString &definitions = loadedDefinitions().isEmpty() ? builtIn : loadedDefinitions();
    QStringList problems;
    const QString sheet = expandStyleSheetTemplate(definitions + sheetTemplate, &problems);
    for (const QString &problem : problems)
        qWarning() << "Widget style sheet:" << problem;
    return sheet;
}
