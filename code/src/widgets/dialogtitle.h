#pragma once

// The 30-px title bar of the program's frameless dialogs: the window title, a maximise/restore button
// and a close button. The owning dialog places it by hand along its top edge and drives it through
// setTitle, setMaxBtnVisible, setMaxBtnChecked and isMaxSlot; dragging the bar moves the window.

#include <QPoint>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class DialogTitle : public QWidget
{
    Q_OBJECT
public:
    explicit DialogTitle(QWidget *parent = nullptr);
    ~DialogTitle() override;

    void setTitle(const QString &title);
    QString title() const;
    void setMaxBtnVisible(bool visible);
    void setMaxBtnChecked(bool checked);
    bool isMaxBtnVisible() const;
    bool isMaxBtnChecked() const;
    QPushButton *maxButton() const;
    QPushButton *closeButton() const;

    // Written by the owning dialog when it maximises (true) or restores (false).
    bool m_bMax;

    // Style sheets of the maximise button in its two looks.
    static QString maxButtonStyle();
    static QString restoreButtonStyle();

signals:
    void maxWdtSig();
    void closeWdtSig();

public slots:
    void on_oTitleMaxBtn_clicked();
    void on_oTitleCloseBtn_clicked();
    void isMaxSlot(bool isMax);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Form;
    // True when a press at x lies left of the 70-px zone that holds the two buttons.
    bool inDragZone(int x) const;

    Form *m_pForm;
    bool m_bPressed;
    QPoint m_pressPos;
};
