#include "widgets/vxstylesheet.h"

#include "common/vx_logThread.h"
#include "widgets/windowturns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QVector>
#include <QWidget>

namespace {

// The template the program loaded last; empty until one is loaded.
QString &loadedTemplate()
{
    static QString sheetTemplate;
    return sheetTemplate;
}

const QRegularExpression &definitionLine()
{
    static const QRegularExpression line(
        QStringLiteral("^[ \\t]*@define[ \\t]+([A-Za-z][A-Za-z0-9_]*)[ \\t]+([^\\s;]+)[ \\t]*;?[ \\t]*\\r?$"),
        QRegularExpression::MultilineOption);
    return line;
}

// A sheet kept for the widgets that set it themselves: "@sheet name" and "@end" on lines of their own.
const QRegularExpression &sheetBlock()
{
    static const QRegularExpression block(
        QStringLiteral("^[ \\t]*@sheet[ \\t]+([A-Za-z][A-Za-z0-9_]*)[ \\t]*\\r?\\n(.*?)^[ \\t]*@end[ \\t]*(\\r?\\n|$)"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    return block;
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
    // Named sheets are not part of the application's sheet.
    const QString withoutBlocks = QString(sheetTemplate).remove(sheetBlock());
    static const QRegularExpression use(QStringLiteral("@([A-Za-z][A-Za-z0-9_]*)@"));

    QHash<QString, QString> values;
    QString body;
    int from = 0;
    QRegularExpressionMatchIterator defs = definition.globalMatch(withoutBlocks);
    while (defs.hasNext()) {
        const QRegularExpressionMatch m = defs.next();
        body += withoutBlocks.midRef(from, m.capturedStart() - from);
        // The line break after a definition goes with it.
        from = m.capturedEnd();
        if (from < withoutBlocks.size() && withoutBlocks.at(from) == QLatin1Char('\n'))
            ++from;
        if (values.contains(m.captured(1))) {
            if (problems)
                problems->append(QStringLiteral("colour @%1@ defined twice").arg(m.captured(1)));
            continue;
        }
        values.insert(m.captured(1), m.captured(2));
    }
    body += withoutBlocks.midRef(from);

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
        LOG_WARN(QStringLiteral("Style sheet not read: %1").arg(path));
        return QString();
    }
    const QByteArray content = file.readAll();
    const int nul = content.indexOf('\0');
    const QString sheetTemplate = QString::fromUtf8(nul >= 0 ? content.left(nul) : content);
    QStringList problems;
    const QString sheet = expandStyleSheetTemplate(sheetTemplate, &problems);
    loadedTemplate() = sheetTemplate;
    for (const QString &problem : problems)
        LOG_WARN(QStringLiteral("Style sheet %1: %2").arg(path, problem));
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

namespace {

// The template the program loaded last, else the copy built into the program.
QString currentTemplate()
{
    if (!loadedTemplate().isEmpty())
        return loadedTemplate();
    // Read on first need, not kept while empty: a caller running before the resources are registered
    // (a static initialiser) must not leave every later caller without the names.
    static QString builtIn;
    if (builtIn.isEmpty()) {
        QFile file(QStringLiteral(":/style.qss"));
        if (file.open(QIODevice::ReadOnly))
            builtIn = QString::fromUtf8(file.readAll());
    }
    return builtIn;
}

} // namespace

QString styleSheetWithNamedColours(const QString &sheetTemplate)
{
    // Widgets ask for their sheet each time one is made (a dialog's rows, every time picker), and finding the
    // names means reading the whole template: each sheet is expanded once per template.
    static QString cachedFrom, definitions;
    static QHash<QString, QString> cache;
    const QString source = currentTemplate();
    if (source != cachedFrom) {
        cache.clear();
        definitions = definitionsOf(source);
    }
    // Sharing the text makes the next comparison one of pointers, also after the same sheet was read again.
    cachedFrom = source;
    const auto found = cache.constFind(sheetTemplate);
    if (found != cache.constEnd())
        return *found;
    QStringList problems;
    const QString sheet = expandStyleSheetTemplate(definitions + sheetTemplate, &problems);
    for (const QString &problem : problems)
        LOG_WARN(QStringLiteral("Widget style sheet: %1").arg(problem));
    cache.insert(sheetTemplate, sheet);
    return sheet;
}

QString namedStyleSheet(const QString &name)
{
    // Dialogs ask for their sheet each time they are built: the blocks are expanded once per template.
    static QString cachedFrom;
    static QHash<QString, QString> cache;
    const QString source = currentTemplate();
    if (source != cachedFrom) {
        cache.clear();
        QRegularExpressionMatchIterator it = sheetBlock().globalMatch(source);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            cache.insert(m.captured(1), styleSheetWithNamedColours(m.captured(2).trimmed()));
        }
    }
    cachedFrom = source;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    LOG_WARN(QStringLiteral("No style sheet named %1").arg(name));
    return QString();
}

namespace {

class CSlicedPolish : public QObject
{
public:
    CSlicedPolish(QWidget *root, int sliceMs)
        : QObject(root)
        , m_sliceNs(qint64(sliceMs) * 1000000)
    {
        setObjectName(QStringLiteral("vxSlicedPolish"));
        collect(root);
        runInQuietTurn(this, [this] { polishSlice(); });
    }

private:
    // Children first: a widget's own polish then finds its children done and polishes itself alone. The
    // request each widget posted when it was made would polish its whole tree at once.
    void collect(QWidget *widget)
    {
        for (QObject *child : widget->children()) {
            if (child->isWidgetType())
                collect(static_cast<QWidget *>(child));
        }
        QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
        m_order.append(widget);
    }

    void polishSlice()
    {
        // At least one widget a slice, however small the slice.
        QElapsedTimer clock;
        clock.start();
        do {
            if (QWidget *widget = m_order.at(m_next).data())
                widget->ensurePolished();
            ++m_next;
        } while (m_next < m_order.size() && clock.nsecsElapsed() < m_sliceNs);
        if (m_next < m_order.size())
            runInQuietTurn(this, [this] { polishSlice(); });
        else
            deleteLater();
    }

    QVector<QPointer<QWidget>> m_order;
    int m_next = 0;
    qint64 m_sliceNs;
};

} // namespace

void polishInSlices(QWidget *root, int sliceMs)
{
    new CSlicedPolish(root, sliceMs);
}

void polishWhole(QWidget *root)
{
    root->ensurePolished();
    // Parents come before their children here, so one call takes an unpolished subtree along whole.
    for (QWidget *widget : root->findChildren<QWidget *>())
        widget->ensurePolished();
}
