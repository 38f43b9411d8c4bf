#pragma once

// A window of the program's own for one of its HTML documents (the user manual, the open-source
// notices), shown when the desktop has no viewer for the PDF the Help menu opens. Links within the
// document are followed in the window; web links go to the desktop's browser, other kinds nowhere.

#include "widgets/dialogex.h"

#include <QString>

class QTextBrowser;
class QUrl;

class CDocViewerDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CDocViewerDlg(QWidget *parent = nullptr);
    ~CDocViewerDlg() override;

    // Shows the HTML file, its images taken from beside it; false when the file cannot be read.
    bool openFile(const QString &path);
    QString filePath() const { return m_strPath; }
    QTextBrowser *browser() const { return m_pBrowser; }

private:
    void onLinkClicked(const QUrl &url);

    QTextBrowser *m_pBrowser;
    QString m_strPath;
};
