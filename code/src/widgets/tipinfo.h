#pragma once

// The program's one transient notification: a small frameless panel with an icon and a line or two
// of text, placed over the anchor widget (the main window), that hides itself three seconds after the
// last tip. A batch's summary (showResult) stays instead until the user's next mouse or key press.
// Kinds: 0 success, 1 information, 2 error, 4 warning; anything else shows as information.

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class CNextActionWatch;

class TipInfo : public QWidget
{
    Q_OBJECT
public:
    enum TIP_TYPE_E
    {
        TIP_SUCCESS = 0,
        TIP_INFO = 1,
        TIP_ERROR = 2,
        TIP_WARNING = 4
    };

    static TipInfo *instance();

    void showTip(int type, const QString &text);
    // Shows the tip like showTip, but keeps it until the user's next action in any of the program's
    // windows (a later tip replaces it).
    void showResult(int type, const QString &text);
    bool isHeldUntilNextAction() const;

    // The widget over which tips are placed; set by the main window right after the first instance().
    QPointer<QWidget> anchorWidget;

    QLabel *messageLabel() const;
    QLabel *imageLabel() const;
    QFrame *frame() const;
    QTimer *hideTimer() const { return m_pTimer; }

signals:
    void sigAdjustSize();

public slots:
    void slotAdjustSize();
    void slotTimeout();

private:
    explicit TipInfo(QWidget *parent = nullptr);
    ~TipInfo() override;

    struct Form;
    Form *m_pForm;
    QTimer *m_pTimer;
    CNextActionWatch *m_pHold;
    int m_nFirstLabelHeight;
};
