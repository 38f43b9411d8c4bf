// vx_docpdf: turns one of the program's HTML documents (res/doc/) into the A4 PDF the Help menu opens,
// and optionally into the single HTML file (includes expanded, styles inside) that the program shows
// itself where no PDF viewer is installed. The build runs it once per document; it needs Qt Gui only and
// runs on the offscreen platform.
//
//   vx_docpdf <input.html> <output.pdf> [<output.html>]
//
// Besides Qt's rich-text HTML, a document may hold lines of the form
//   <!--#include "licenses/LGPL-3" -->
// which are replaced by the named plain-text file, relative to the document, set as preformatted text;
// that way a licence's standard wording is kept once, as its own text file. A missing include or image
// fails the run, so that the build never lays out a document with holes in it.

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

const char kStyleSheet[] = "h1 { font-size: 20pt; color: #1f4e79; }"
                           "h2 { font-size: 14pt; color: #1f4e79; }"
                           "h3 { font-size: 11.5pt; color: #1f4e79; }"
                           "p, li { font-size: 10pt; }"
                           "td, th { font-size: 9.5pt; }"
                           "th { background-color: #dde6f0; }"
                           "pre { font-family: 'DejaVu Sans Mono'; font-size: 8.5pt; }"
                           "code { font-family: 'DejaVu Sans Mono'; }"
                           ".caption { font-size: 9pt; color: #555555; }";

void fail(const QString &message)
{
    std::fprintf(stderr, "vx_docpdf: %s\n", qPrintable(message));
}

bool readText(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(path));
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

// Replaces every include line by its file's text, escaped and preformatted.
bool expandIncludes(const QString &folder, QString *html)
{
    static const QRegularExpression include(QStringLiteral("<!--#include \"([^\"]+)\" -->"));
    QRegularExpressionMatch match;
    while ((match = include.match(*html)).hasMatch()) {
        QString text;
        if (!readText(folder + match.captured(1), &text))
            return false;
        html->replace(match.capturedStart(), match.capturedLength(),
                      QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>"));
    }
    return true;
}

bool imagesExist(const QString &folder, const QString &html)
{
    static const QRegularExpression image(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
    bool ok = true;
    for (auto it = image.globalMatch(html); it.hasNext();) {
        const QString path = folder + it.next().captured(1);
        if (!QFileInfo::exists(path)) {
            fail(QStringLiteral("missing image %1").arg(path));
            ok = false;
        }
    }
    return ok;
}

// The expanded document with the style sheet in its head, for the program's own document window; its
// images stay relative, so the build lays them beside it.
bool writeHtml(const QString &path, QString html)
{
    const QString style = QStringLiteral("<style>") + QString::fromLatin1(kStyleSheet) + QStringLiteral("</style>");
    const int head = html.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
    if (head >= 0)
        html.insert(head, style);
    else
        html.prepend(QStringLiteral("<head>") + style + QStringLiteral("</head>"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0 || !out.commit()) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        fail(QStringLiteral("usage: vx_docpdf <input.html> <output.pdf> [<output.html>]"));
        return 2;
    }
    const QString folder = QFileInfo(args.at(1)).absolutePath() + QLatin1Char('/');

    QString html;
    if (!readText(args.at(1), &html) || !expandIncludes(folder, &html) || !imagesExist(folder, html))
        return 1;

    QTextDocument doc;
    // Relative image paths resolve against the document's own address.
    doc.setMetaInformation(QTextDocument::DocumentUrl,
                           QUrl::fromLocalFile(QFileInfo(args.at(1)).absoluteFilePath()).toString());
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc.setDefaultStyleSheet(QString::fromLatin1(kStyleSheet));
    doc.setHtml(html);

    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1").arg(args.at(2)));
        return 1;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral("Vantix"));
        pdf.setResolution(300);
        // No margins of our own: QTextDocument::print then lays the text out with its 2 cm margins and
        // numbers the pages.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        doc.print(&pdf);
    }
    if (!out.commit()) {
        fail(QStringLiteral("cannot write %1").arg(args.at(2)));
        return 1;
    }
    if (args.size() == 4 && !writeHtml(args.at(3), html))
        return 1;
    return 0;
}
