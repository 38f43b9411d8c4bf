#pragma once

// The pop-up panel with which the user picks the optional columns of a device table (version, MAC,
// serial number, subnet mask, gateway, port, plus "All"). Every click is saved in group ListItems of
// res/config.ini, so the pages that each own a panel share the choice; leaving the panel hides it and
// emits sigUpdateFilterColumns().

#include <QWidget>

class CUICustomMadeBean;
class QCheckBox;
class QTableView;

class CFilterColumn : public QWidget
{
    Q_OBJECT
public:
    explicit CFilterColumn(QWidget *parent = nullptr);
    ~CFilterColumn() override;

    void loadColumnConfig();
    // Reloads the boxes and shows the panel at the right edge of the page, just below the table's
    // header (tableTop in page coordinates), left of the table's vertical scroll bar.
    void showUnderHeader(QWidget *page, QTableView *table, int tableTop);

    // The six column states, in the order version, MAC, serial number, subnet mask, gateway, port; a
    // partially checked box counts as checked.
    QList<bool> columnStates() const;
    // Sets the bean's six column flags from the boxes; its other fields stay as they are.
    void getColumnState(CUICustomMadeBean &bean) const;

    QCheckBox *allBox() const;
    // Index 0 to 5 in the order of columnStates.
    QCheckBox *columnBox(int index) const;

signals:
    void sigUpdateFilterColumns();

public slots:
    void slotAllBtnClicked();
    void slotFilterColumns();

protected:
    void leaveEvent(QEvent *event) override;

private:
    struct Form;
    Form *m_pForm;
};
