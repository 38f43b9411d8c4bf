#pragma once

// The item delegate of the program's tables. Paints a cell without the focus frame, draws a light line
// under every cell and draws the cell's text itself (role 257, elided), because the models give no
// display text. By the table kind it serves it also draws special cells: the row's operation buttons
// (icons from the view), upgrade status with icon and reason, an upgrade progress bar, a retry button
// and an indented text with an expand box.

#include "device/dev_deviceBean.h"

#include <QPen>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

class CBatchEditNetAddrBean;
class CBatchEditQZCfgBean;
class CProjectBean;
class CUIChanBean;
class CVXTableView;
class QProgressBar;
class QTableView;

class CVXNoFocusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Table kinds in use.
    enum TableKind
    {
        KIND_DEVICE_LIST = 0,
        KIND_CAPACITY = 2,
        KIND_UPGRADE = 6,
        KIND_LOCAL_UPGRADE = 8,
        KIND_SOLUTION_CASE = 9,
        KIND_SOLUTION_CHECK = 10,
        KIND_SOLUTION_UPGRADE = 11,
        KIND_CUSTOM_UPGRADE = 12,
        KIND_PROJECT_LIST = 13,
        KIND_DEVICE_CONFIG = 14
    };

    // Special cells on only for kinds 9, 10 and 11.
    CVXNoFocusDelegate(QTableView *view, int kind, QObject *parent = nullptr);
    // The display-control rows: plain text cells of the kind given (2); the list is not used.
    CVXNoFocusDelegate(QTableView *view, QList<CBatchEditQZCfgBean> *rows, int kind, QObject *parent = nullptr);
    // Special cells on. The page's row list is only a marker of the table family; it is left as it is.
    CVXNoFocusDelegate(QTableView *view, QList<CUIDeviceBean> *rows, int kind, QObject *parent = nullptr);
    // Tables of other row types (address changes, projects, capacity channel groups): special cells on;
    // the list is not used.
    CVXNoFocusDelegate(QTableView *view, QList<CBatchEditNetAddrBean> *rows, int kind, QObject *parent = nullptr);
    CVXNoFocusDelegate(QTableView *view, QList<CProjectBean> *rows, int kind, QObject *parent = nullptr);
    CVXNoFocusDelegate(QTableView *view, QList<CUIChanBean> *rows, int kind, QObject *parent = nullptr);
    ~CVXNoFocusDelegate() override;

    void setCustomDraw(bool on) { m_bCustomDraw = on; }
    bool customDraw() const { return m_bCustomDraw; }
    int kind() const { return m_nKind; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A progress status cell of the solution tables: its text role (VX_ROLE_TEXT) holds the upgrade
    // status times 65536 plus the percent, and the channel it speaks of comes in VX_ROLE_CHANNEL.
    struct ProgressCell
    {
        qint64 status = 0;
        qint64 channel = 0;
        int percent = 0;
    };
    static qint64 packProgress(qint64 status, int percent);
    static ProgressCell progressCell(const QModelIndex &index);

    // Operation button geometry shared with the views' hit tests.
    static constexpr int kBtnSize = 24;
    static constexpr int kBtnPitch = 32;
    static constexpr int kBtnLeft = 10;
    static constexpr int kBtnTop = 11;

protected:
    // The bean of a row of the view's model, or null when the row is not in its list.
    const CUIDeviceBean *rowBean(int row) const;
    CVXTableView *vxView() const;
    void drawCellBtn(QPainter *painter, int row, int dx, int type, QRect &running) const;
    void drawDevOperateBtns(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    void drawProjectBtns(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    void drawConfigOperateBtns(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    void drawRetryBtn(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    void drawCheckUgdStatus(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    void drawSolutionUgdStatus(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    bool drawProgress(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    void drawIndentText(QPainter *painter, const QModelIndex &index, const QRect &cell) const;
    void drawPlainText(QPainter *painter, const QString &text, const QRect &cell) const;
    // Status or failure icon, text and reason of a row bean's upgrade status.
    void drawUpgradeStatus(QPainter *painter, const QModelIndex &index, const QRect &cell,
                           bool withDownloadState) const;
    // The operation rectangle: the cell with its left edge 10 px in, handed to the view.
    QRect giveOperateRect(const QModelIndex &index, const QRect &cell) const;

    QPen m_gridPen;
    bool m_bCustomDraw;
    QPointer<QTableView> m_pView;
    int m_nKind;

private:
    void init(QTableView *view);
    mutable std::unique_ptr<QProgressBar> m_pStyleBar;
};
