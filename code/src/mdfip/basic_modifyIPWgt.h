#pragma once

// The device list page's button pair that starts a batch network-address change: a wide button for
// the dialog and a narrow one whose menu offers the import of a prepared modify-IP file. It only
// emits signals; the page decides what they do.

#include <QWidget>

class CHoverImgBtn;
class QAction;
class QMenu;
class QPushButton;

class CModifyIPWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CModifyIPWgt(QWidget *parent = nullptr);
    ~CModifyIPWgt() override;

    CHoverImgBtn *modifyButton() const { return m_pModifyBtn; }
    QPushButton *menuButton() const { return m_pMenuBtn; }
    QMenu *menu() const { return m_pMenu; }
    QAction *importAction() const { return m_pImportAct; }

    // Sets the texts of the current language.
    void retranslateUi();

signals:
    void sigMdfIPBtnClick();
    void sigImportClick();

public slots:
    void slotMenuBtnClick();

private:
    CHoverImgBtn *m_pModifyBtn = nullptr;
    QPushButton *m_pMenuBtn = nullptr;
    QAction *m_pImportAct = nullptr;
    QMenu *m_pMenu = nullptr;
};
