#pragma once

// The IPv4 address field of every form: four IpPartLineEdit octets separated by dots in one white
// frame. Offers the address as text, as a host-order number and as parts, checks the first octet and
// subnet masks, and signals every change as one dotted text and as four part texts.

#include <QWidget>

class IpPartLineEdit;
class QFrame;

class IpWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IpWidget(QWidget *parent = nullptr);
    ~IpWidget() override;

    void setText(const QString &ip);
    // With the flag set, an empty text when the first part reads 0.
    QString getText(bool emptyWhenFirstIsZero) const;
    QString text() const;
    quint32 getIpValue() const;
    void setPartText(const QString &text, int index);
    QString getPartText(int index) const;
    void setAllPartText(const QString &text);
    void clear();
    void setReadOnly(bool readOnly);
    void setNoFocus();
    bool isFirstPartValid() const;
    bool isValidMask() const;
    void setErrorStyle(bool error);
    void setEnabledStyle(bool enabled);

    IpPartLineEdit *part(int index) const;
    QFrame *frame() const;

signals:
    void textChanged(const QString &text);
    void allTextChanged(const QString &a, const QString &b, const QString &c, const QString &d);

private slots:
    void onTextChanged(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    struct Form;
    Form *m_pForm;
};
