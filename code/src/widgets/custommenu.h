#pragma once

// One entry of the main window's navigation menu: an icon and a text on a frame whose dynamic
// property "state" ("normal", "hover", "checked") the style sheet draws; folds to its icon when the
// menu shrinks. Events of the frame are watched, never consumed.

#include <QIcon>
#include <QWidget>

class QFrame;
class QLabel;

class CustomMenu : public QWidget
{
    Q_OBJECT
public:
    explicit CustomMenu(QWidget *parent = nullptr);
    ~CustomMenu() override;

    void setMenuType(int type);
    int menuType() const { return m_nMenuType; }
    void setMenuState(int state);
    QString menuState() const;
    bool isChecked() const { return m_bChecked; }
    void setMenuText(const QString &text);
    void setMenuIcon(const QIcon &icon);
    void setMenuToolTip(const QString &tip);
    QPoint getGlobalPos() const;
    void foldMenu();
    void unfoldMenu();
    void setMenuWidth(int width);
    void setStateLocked(bool locked);
    bool isStateLocked() const { return m_bLocked; }

    QFrame *menuFrame() const;
    QLabel *iconLabel() const;
    QLabel *textLabel() const;

signals:
    void sigMenuBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Form;
    Form *m_pForm;
    bool m_bChecked;
    int m_nMenuType;
    bool m_bLocked;
};
