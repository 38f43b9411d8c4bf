#pragma once

// The search control of the device list page: a wide "Search" button that animates while a search
// runs, and a narrow button that opens a menu with "Search Settings". It only reports clicks; the page
// starts and stops the animation around its searches.

#include <QWidget>

class QAction;
class QMenu;
class CMovieBtn;
class QPushButton;

namespace Ui {
class CSearchDevWgt;
}

class CSearchDevWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CSearchDevWgt(QWidget *parent = nullptr);
    ~CSearchDevWgt() override;

    void startMovie();
    void stopMovie();

    CMovieBtn *searchButton() const;
    QPushButton *menuButton() const;
    QMenu *menu() const { return m_pMenu; }
    QAction *settingAction() const { return m_pSettingAction; }

signals:
    void sigSearchBtnClick();
    void sigSearchSettingClick();

public slots:
    void slotMenuBtnClick();

private:
    Ui::CSearchDevWgt *m_pUi;
    QAction *m_pSettingAction;
    QMenu *m_pMenu;
};
