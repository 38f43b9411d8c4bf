#pragma once

// One row of the search settings' address-range table: a start and an end address, delete and add
// buttons and a tip line. The row checks its own range, shows the result in the tip line and reports
// every change of an address value to the dialog, which counts all rows together and stores them.

#include <QString>
#include <QWidget>

class QLabel;

namespace Ui {
class IpRangeWidget;
}

// The row's data as the dialog keeps it, one record per table row.
struct stIpRange
{
    QString strStartIp; // a blank start field reads as "0.0.0.0"
    QString strEndIp;
    QString strTip;          // validation message, or what the tip line shows when read back
    bool bTooMany = false;   // the range alone covers more than 10000 addresses
    bool bOverLimit = false; // this row and the rows above it, without repeats, exceed 10000 addresses
    bool bError = false;     // the row has a validation message
    bool bShowTip = false;   // the tip line is shown
};

// Puts text into label, elided at the right with the whole text as tool tip when it is wider than the
// label; otherwise the whole text and no tool tip.
void setElidedText(QLabel *label, const QString &text);

class IpRangeWidget : public QWidget
{
    Q_OBJECT
public:
    // Most addresses one range, and all ranges together, may cover.
    static constexpr int kMaxAddresses = 10000;
    // Index of the last row the table may hold.
    static constexpr int kLastRowIndex = 39;

    explicit IpRangeWidget(QWidget *parent = nullptr);
    ~IpRangeWidget() override;

    void setIndex(int index);
    int index() const { return m_nIndex; }
    void setStartFocus();
    void setRangeData(const stIpRange &range);
    void getRangeData(stIpRange &range);
    // Validates the fields into range; true when the row has no message.
    bool checkRange(stIpRange &range);
    void setLastRow(bool full);
    void setRowEditable(bool editable);

    // The rules of one range: the message for the pair of dotted addresses, empty when they form a
    // valid range. tooMany, when given, tells whether the range alone covers too many addresses.
    static QString rangeMessage(const QString &start, const QString &end, bool *tooMany = nullptr);

    // Number of addresses from start to end inclusive; 0 when the start is blank.
    static qint64 addressCount(const QString &start, const QString &end);

signals:
    void sigAddIpRange();
    void sigDelIpRange(int index);
    void sigIPRangeChanged(int index);

public slots:
    void slotDelIpRangeBtnClecked();
    void slotStartChanged(const QString &a, const QString &b, const QString &c, const QString &d);
    void slotEndChanged(const QString &text);

private:
    Ui::IpRangeWidget *m_pUi;
    int m_nIndex;
    stIpRange m_range;
    QMetaObject::Connection m_connections[4];
};
