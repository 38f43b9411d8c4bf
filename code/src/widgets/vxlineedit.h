#pragma once

// The single-line text field of the program's forms. setInputType gives it an input rule (validator
// or length limit, echo mode and a tooltip that states the rule), setRange makes it a clamped numeric
// field, and setPasswordMode adds an eye button that reveals only a password the user typed, and only
// while the button is held.

#include <QLineEdit>

class CPswdBtn;
class QLabel;
class QRegExpValidator;
class QTimer;

class CVXLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    // Input types the forms pass to setInputType.
    enum InputType
    {
        InputRangeNumber = 0,
        InputFreeText = 1,
        InputUserName = 3,
        InputPassword = 4,
        InputNewDevicePassword = 5,
        InputServerText = 10,
        InputServerFreeText = 11,
        InputCommunity = 13,
        InputSnmpPassword = 14,
        InputSignedNumber = 15,
        InputPort = 16
    };

    explicit CVXLineEdit(QWidget *parent = nullptr);
    ~CVXLineEdit() override;

    void setInputType(int type, int maxLength, int minLength);
    // Maximum first. With a hint label, the label shows the range text too.
    void setRange(qint64 maximum, qint64 minimum, int type = InputRangeNumber, QLabel *hintLabel = nullptr);
    void setPasswordMode(bool on);

    int inputType() const { return m_nInputType; }
    qint64 rangeMaximum() const { return m_llMax; }
    qint64 rangeMinimum() const { return m_llMin; }
    CPswdBtn *eyeButton() const { return m_pEyeBtn; }
    bool isPasswordShown() const { return m_bShowText; }
    bool isPollRunning() const;
    // The pattern of the installed validator, empty when there is none.
    QString validatorPattern() const;

signals:
    void sigFocusInOut(bool focused);

public slots:
    void onEditEnd();
    void slotTimerOut();
    void slotShowPassword(bool show);
    void slotPswdEdtChange();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyPasswordEcho();
    void makeValidator(const QString &pattern);
    void watchTextChanges(bool on);

    int m_nInputType;
    qint64 m_llMax;
    qint64 m_llMin;
    QRegExpValidator *m_pValidator;
    bool m_bFocused;
    CPswdBtn *m_pEyeBtn;
    QTimer *m_pTimer;
    bool m_bShowText;
    bool m_bWatching;
    bool m_bPasswordMode;
    QMetaObject::Connection m_watchConnection;
};
