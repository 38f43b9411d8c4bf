#pragma once

// The introduction page of the mobile companion app (Skellan): icon, name, title, short description, a
// QR code, five phone screenshots and an introduction, with a back button to the overview.

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

class CAppDetailWgt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kScreenshotCount = 5;

    explicit CAppDetailWgt(QWidget *parent = nullptr);
    ~CAppDetailWgt() override;

    void setAppIcon(const QString &path);
    void setAppTexts(const QString &name, const QString &title, const QString &description);
    void setQRCode(const QString &path);
    // Pictures 0 to 4 go to the five screenshot places; a shorter list leaves the rest empty.
    void setAdverPics(const QList<QPixmap> &pictures);
    void setIntroduction(const QString &text);

signals:
    void sigBackWgt();

private:
    QPushButton *m_pBackBtn = nullptr;
    QLabel *m_pIconLbl = nullptr;
    QLabel *m_pNameLbl = nullptr;
    QLabel *m_pTitleLbl = nullptr;
    QLabel *m_pDescribleLbl = nullptr;
    QLabel *m_pQRCodeLbl = nullptr;
    QList<QLabel *> m_adverLabels;
    QLabel *m_pIntroLbl = nullptr;
    QTextEdit *m_pDetailsTxt = nullptr;
};
