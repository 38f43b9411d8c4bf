#pragma once

// The weekly schedule grid of the arming-schedule tab: one row per day with its day name and a 24-hour
// time line on which the periods show as green bars. Pressing on a free part of a time line and
// dragging draws a period, pressing on a bar and dragging erases, both quarter hour by quarter hour on
// the tab's plan at once. The tab owns the plan and the rows; the view, its hour-scale header, its
// model and its delegate (adv_planDelegate) only point at them.

#include "adv/adv_planRecords.h"
#include "widgets/vxtablemodel.h"

#include <QHeaderView>
#include <QList>
#include <QString>
#include <QTableView>

class RecPlanDelegate;

// One row of the grid: a day, shown by its name.
struct stPlanRow
{
    int32_t reserved = 0;
    QString label;
    QString second;
};

// Colours of the grid, beside the shared palette.
namespace plancolors {
inline constexpr const char *kGridLine = "#C2C7CA";
inline constexpr const char *kText = "#666666";
inline constexpr const char *kDisabledHour = "#6F7B8C";
inline constexpr const char *kPeriodBar = "#99CC66";
} // namespace plancolors

// The hour scale over the time line: 0, 2, ..., 22 and 24.
class CPlanViewHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit CPlanViewHeader(QWidget *view);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// Two columns (day name, time line) over the tab's rows; the day name under VX_ROLE_TEXT.
class CPlanModel : public CVXTableModel
{
    Q_OBJECT
public:
    CPlanModel(QTableView *view, QList<stPlanRow> *rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void retranslateHeader() override;
    // Rebuilds the view from the rows (one model reset).
    void refresh();

private:
    QList<stPlanRow> *m_pRows;
};

class CPlanTableView : public QTableView
{
    Q_OBJECT
public:
    // Row height of every day (the tab sets it); the bars and the hit band follow it.
    static constexpr int kRowHeight = 22;

    enum Mode
    {
        ModeDraw = 0,
        ModeErase = 1,
        ModeNone = 2
    };

    explicit CPlanTableView(QWidget *parent = nullptr);
    ~CPlanTableView() override;

    void setPlan(stWeekPlan *plan);
    stWeekPlan *plan() const { return m_pPlan; }
    RecPlanDelegate *planDelegate() const { return m_pDelegate; }
    int pressedRow() const { return m_nPressedRow; }
    int mode() const { return m_nMode; }
    int lastQuarter() const { return m_nLastQuarter; }

    // Translated day names: "Mon" ... "Sun", "Holiday" for 0 to 7, empty otherwise.
    static QString dayName(int day);
    static int32_t timeToSec(const QString &text);
    static QString secToTime(int32_t seconds);

    // The quarter hour (0 to 95 inside the time line) and second of the day under viewport x.
    int quarterAt(int x) const;
    int32_t secondAt(int x) const;
    // The cursor shape of a mode: pencil to draw, eraser to erase, arrow otherwise.
    void setDrawCursor(int mode);
    // Our own pencil and eraser cursor images, drawn once.
    static QPixmap drawCursorImage();
    static QPixmap eraseCursorImage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool isFreeAt(int x, int row) const;
    // Whether viewport y lies in the row's band [top, top + kRowHeight].
    bool inRowBand(int row, int y) const;
    void applyQuarter(int quarter, const QModelIndex &cell);
    void showPeriodLimit();

    stWeekPlan *m_pPlan = nullptr;
    RecPlanDelegate *m_pDelegate = nullptr;
    CPlanViewHeader *m_pHeader = nullptr;
    int m_nLastQuarter = -1;
    int m_nPressedRow = -1;
    int m_nMode = ModeNone;
};
