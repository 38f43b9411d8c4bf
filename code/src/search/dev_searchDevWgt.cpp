/*
 * Builds the two-button search control and passes its clicks on as signals. The Ui class creates
 * the buttons and layout; the constructor then renames them, adds the menu and style sheet and
 * makes the connections. A click on the wide button or the menu entry goes straight out as a
 * signal, while a click on the narrow one is handled here by opening the menu.
 */
#include "search/dev_searchDevWgt.h"

#include "widgets/moviebtn.h"
#include "widgets/vxstylesheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace {} // namespace

namespace Ui {
class CSearchDevWgt
{
public:
    QHBoxLayout *horizontalLayout = nullptr;
    ::CMovieBtn *oSearchBtn = nullptr;
    QPushButton *oMenuBtn = nullptr;

    // Buttons and layout end up owned by w, so Qt destroys them with the widget; this class only
    // keeps pointers.
    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CSearchDevWgt"));
        w->resize(154, 47);
        w->setWindowTitle(QStringLiteral("CSearchDevWgt"));
        horizontalLayout = new QHBoxLayout(w);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);

        oSearchBtn = new ::CMovieBtn(w);
        oSearchBtn->setObjectName(QStringLiteral("oSearchBtn"));
        oSearchBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        oSearchBtn->setMinimumSize(100, 30);
        oSearchBtn->setMaximumHeight(30);
        horizontalLayout->addWidget(oSearchBtn);

        oMenuBtn = new QPushButton(w);
        oMenuBtn->setObjectName(QStringLiteral("oMenuBtn"));
        oMenuBtn->setFlat(true);
        oMenuBtn->setStyleSheet(QString());
        oMenuBtn->setFixedSize(30, 30);
        oMenuBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout->addWidget(oMenuBtn);

        // Inside this class the plain name CSearchDevWgt means the Ui class, which has no tr, so
        // the leading :: selects the widget.
        oSearchBtn->setText(::CSearchDevWgt::tr("Search"));
        oMenuBtn->setText(QString());
    }
};
} // namespace Ui

CSearchDevWgt::CSearchDevWgt(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui::CSearchDevWgt)
    , m_pSettingAction(nullptr)
    , m_pMenu(nullptr)
{
    m_pUi->setupUi(this);
    // Replaces the name given in setupUi, so style rules that select by object name must use
    // oSearchMenuBtn here and SearchBtn for the wide button.
    m_pUi->oMenuBtn->setObjectName(QStringLiteral("oSearchMenuBtn"));
    m_pUi->oMenuBtn->setIcon(QIcon(QStringLiteral(":/images/search_menu_arrow.png")));
    m_pUi->oMenuBtn->setIconSize(QSize(16, 16));

    m_pSettingAction = new QAction(tr("Search Settings"), this);
    m_pMenu = new QMenu(this);
    m_pMenu->setToolTipsVisible(true);
    m_pMenu->addAction(m_pSettingAction);
    m_pMenu->setWindowFlag(Qt::NoDropShadowWindowHint, true);

    m_pUi->oSearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    m_pUi->oSearchBtn->setMovieFile(QStringLiteral(":/gif/search_normal.gif"),
                                    QStringLiteral(":/gif/search_hover.gif"));
    setStyleSheet(namedStyleSheet(QStringLiteral("searchBar")));

    connect(m_pUi->oSearchBtn, &QPushButton::clicked, this, &CSearchDevWgt::sigSearchBtnClick);
    connect(m_pSettingAction, &QAction::triggered, this, &CSearchDevWgt::sigSearchSettingClick);
    connect(m_pUi->oMenuBtn, &QPushButton::clicked, this, &CSearchDevWgt::slotMenuBtnClick);
}

CSearchDevWgt::~CSearchDevWgt()
{
    delete m_pUi;
}

CMovieBtn *CSearchDevWgt::searchButton() const
{
    return m_pUi->oSearchBtn;
}

QPushButton *CSearchDevWgt::menuButton() const
{
    return m_pUi->oMenuBtn;
}

void CSearchDevWgt::startMovie()
{
    m_pUi->oSearchBtn->startMovie();
}

void CSearchDevWgt::stopMovie()
{
    m_pUi->oSearchBtn->stopMovie();
}

void CSearchDevWgt::slotMenuBtnClick()
{
    // Measured at each click because the layout can resize the wide button: 124 and 30 pixels give
    // a menu at least 154 wide.
    m_pMenu->setMinimumWidth(m_pUi->oSearchBtn->width() + m_pUi->oMenuBtn->width());
    // The point just under the wide button's left edge: a 30 pixel high button at screen position
    // 200,100 puts the menu at 200,130.
    const QPoint corner = m_pUi->oSearchBtn->mapToGlobal(QPoint(0, 0)) + QPoint(0, m_pUi->oSearchBtn->height());
    m_pMenu->popup(corner);
}
