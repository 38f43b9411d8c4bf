#include "widgets/importbtn.h"

#include <QHBoxLayout>
#include <QLineEdit>

CImportBtn::CImportBtn(QLineEdit *host)
    : QPushButton(host)
    , m_pLayout(nullptr)
{
    setText(tr("Browse"));
    setFixedSize(80, 30);
    // The hover look turns the label white; it needs a background of its own, or the label vanishes
    // while hovered and after a file dialog closes over the button (which then still counts as hovered).
    setStyleSheet(QStringLiteral("QPushButton{border:1px solid #E1E1E1;color:#666666;background-color:#FFFFFF;}"
                                 "QPushButton:hover{color:#FFFFFF;background-color:#438DE0;border-color:#438DE0;}"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_pLayout = new QHBoxLayout();
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addStretch();
    m_pLayout->addWidget(this);
    host->setLayout(m_pLayout);
    host->setTextMargins(0, 1, 80, 1);
}
