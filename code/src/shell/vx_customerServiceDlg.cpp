/*
 * Shows a picture beside a caption and the hot line number, all fixed when the dialog is built.
 */
#include "shell/vx_customerServiceDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

struct CustomerServiceDlg::Form
{
    QLabel *lblPic = nullptr;
    QLabel *lblHotLine = nullptr;
    QLabel *lblHotLineNum = nullptr;

    void setupUi(QDialog *dlg)
    {
        dlg->setObjectName(QStringLiteral("CustomerServiceDlg"));
        dlg->resize(365, 206);
        // The minimum equals the initial size, so the dialog can grow but not shrink below its
        // contents.
        dlg->setMinimumSize(365, 206);
        auto *outer = new QVBoxLayout(dlg);
        outer->setContentsMargins(54, 46, 60, 43);
        auto *row = new QHBoxLayout();
        row->setSpacing(20);
        lblPic = new QLabel(dlg);
        lblPic->setObjectName(QStringLiteral("lblPic"));
        lblPic->setFixedWidth(64);
        row->addWidget(lblPic);
        auto *column = new QVBoxLayout();
        column->setSpacing(0);
        // Equal stretches above and below the two texts keep them vertically centred beside the
        // picture.
        column->addStretch(1);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(10);
        lblHotLine = new QLabel(dlg);
        lblHotLine->setObjectName(QStringLiteral("lblHotLine"));
        lblHotLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Lets a long translation of the caption run over several lines instead of widening the
        // dialog.
        lblHotLine->setWordWrap(true);
        lblHotLine->setIndent(1);
        lblHotLineNum = new QLabel(dlg);
        lblHotLineNum->setObjectName(QStringLiteral("lblHotLineNum"));
        lblHotLineNum->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        texts->addWidget(lblHotLine);
        texts->addWidget(lblHotLineNum);
        column->addLayout(texts);
        column->addStretch(1);
        row->addLayout(column);
        outer->addLayout(row);
        lblHotLine->setText(CustomerServiceDlg::tr("Customer Service Hot Line"));
    }
};

CustomerServiceDlg::CustomerServiceDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    setWindowTitle(tr("Customer Service"));
    // Replaces the name given in setupUi, so style sheet selectors and child lookups must use
    // "LabelHotLine" from here on.
    m_pForm->lblHotLineNum->setObjectName(QStringLiteral("LabelHotLine"));
    m_pForm->lblHotLineNum->setText(hotLineNumber());
    m_pForm->lblPic->setPixmap(QPixmap(QStringLiteral(":/images/custom_hot_line.png")));
}

CustomerServiceDlg::~CustomerServiceDlg()
{
    // The labels are children of the dialog and are deleted with it, not here.
    delete m_pForm;
}

// Static, so the number can be had without building a dialog; the label shows this same text.
QString CustomerServiceDlg::hotLineNumber()
{
    return QStringLiteral("400-700-1234");
}

// Gives the label with the number, not the caption above it. The dialog keeps ownership, so the
// pointer is good only while the dialog lives.
QLabel *CustomerServiceDlg::hotLineLabel() const
{
    return m_pForm->lblHotLineNum;
}
