#pragma once

// The rows of the OSD page's content table, made before the page is filled. A row's four cell widgets,
// each with a style sheet of its own, take milliseconds to make and to polish in the page's style: eight
// rows made when the device's values arrive would hold the window for several turns' worth of time. The
// pool makes them while the page waits for the values, one row a quiet window turn once the page starts it
// (on its first show), as hidden children of the table's viewport, polished and given the table's font, so
// that a fill only places them. A fill that comes before its rows are ready makes the missing ones at
// once; each row taken is made anew for the next fill the same way.

#include <QObject>

#include <memory>
#include <vector>

class CIdleSteps;
class CTableRowData;
class QTableWidget;

class CTableRowPool : public QObject
{
    Q_OBJECT
public:
    // Holds rows 0 to count - 1 for the table; a child of the table.
    CTableRowPool(QTableWidget *table, int count);
    ~CTableRowPool() override;

    // Makes the rows not ready, one a quiet window turn.
    void start();

    // The ready row for table row index (its number shown), made now when none is; the pool then makes
    // a new one for the next fill. Null for an index outside the pool.
    std::unique_ptr<CTableRowData> take(int index);

private:
    // Makes the first row not ready; false once none is left.
    bool makeNext();
    std::unique_ptr<CTableRowData> make(int index) const;

    // The parent.
    QTableWidget *m_table;
    // By table row; null while the row is taken and not yet made anew.
    std::vector<std::unique_ptr<CTableRowData>> m_rows;
    CIdleSteps *m_maker;
};
