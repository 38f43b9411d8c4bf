/*
 * Builds the title bar and turns mouse input on it into window moves and two requests, maxWdtSig
 * and closeWdtSig. The bar does not maximise anything itself: the owner does, then writes m_bMax
 * and the checked state back and has isMaxSlot change the look. A press left of the button zone
 * stores the cursor position, each move after it shifts the whole window by the distance covered
 * since, and the release ends the drag. The mouse handlers accept their events so that these do
 * not travel on to the dialog, whose own handlers resize by the edges.
 */
#include "widgets/dialogtitle.h"

#include "widgets/vxstylesheet.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// The buttons sit in the last 70 px of the bar; presses there neither drag nor toggle.
constexpr int kButtonZone = 70;

// The three rules name the same image, so hovering or pressing does not change the look. The gap
// is plain white space, which has no meaning between rules.
QString threeRuleSheet(const QString &image)
{
    const QString gap(33, QLatin1Char(' '));
    return QStringLiteral("QPushButton{background-image: url(%1);border:0px;}").arg(image) + gap +
           QStringLiteral("QPushButton:hover{background-image: url(%1);}").arg(image) + gap +
           QStringLiteral("QPushButton:pressed{background-image: url(%1);}").arg(image);
}
} // namespace

// Holds plain pointers to the bar's widgets and layouts. Qt's parent chain, which ends at the bar,
// owns them, so the form itself has nothing to free.
struct DialogTitle::Form
{
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QFrame *frameTitle = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *titleFrame = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *label = nullptr;
    QPushButton *oTitleMaxBtn = nullptr;
    QPushButton *oTitleCloseBtn = nullptr;

    void setupUi(QWidget *bar)
    {
        if (bar->objectName().isEmpty())
            bar->setObjectName(QStringLiteral("DialogTitle"));
        bar->resize(978, 30);
        // Equal bounds fix the height at 30. DialogEx places the bar with its own constant of the
        // same value, so the two have to be changed together.
        bar->setMinimumHeight(30);
        bar->setMaximumHeight(30);

        horizontalLayout_3 = new QHBoxLayout(bar);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(0);
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);

        frameTitle = new QFrame(bar);
        frameTitle->setObjectName(QStringLiteral("FrameTitle"));
        frameTitle->setFrameShape(QFrame::StyledPanel);
        frameTitle->setFrameShadow(QFrame::Raised);
        horizontalLayout = new QHBoxLayout(frameTitle);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);

        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        titleFrame = new QFrame(frameTitle);
        titleFrame->setObjectName(QStringLiteral("titleFrame"));
        titleFrame->setFrameShape(QFrame::StyledPanel);
        titleFrame->setFrameShadow(QFrame::Raised);
        horizontalLayout_2 = new QHBoxLayout(titleFrame);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(4);
        horizontalLayout_2->setContentsMargins(10, 0, 2, 0);

        label = new QLabel(titleFrame);
        label->setObjectName(QStringLiteral("label"));
        // font() hands out a copy, so the change takes effect only through setFont() below.
        QFont bold = label->font();
        bold.setBold(true);
        bold.setWeight(75);
        label->setFont(bold);
        label->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;")));
        horizontalLayout_2->addWidget(label);
        horizontalLayout_2->addItem(new QSpacerItem(49, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));

        oTitleMaxBtn = new QPushButton(titleFrame);
        oTitleMaxBtn->setObjectName(QStringLiteral("oTitleMaxBtn"));
        oTitleMaxBtn->setFixedSize(24, 24);
        oTitleMaxBtn->setMouseTracking(true);
        // Without focus, a click on a title button leaves the keyboard focus with the dialog's
        // content; the close button does the same.
        oTitleMaxBtn->setFocusPolicy(Qt::NoFocus);
        oTitleMaxBtn->setFlat(false);
        // A click toggles the checked state before any slot runs; the owner then sets the state
        // that really holds.
        oTitleMaxBtn->setCheckable(true);
        horizontalLayout_2->addWidget(oTitleMaxBtn);

        oTitleCloseBtn = new QPushButton(titleFrame);
        oTitleCloseBtn->setObjectName(QStringLiteral("oTitleCloseBtn"));
        oTitleCloseBtn->setFixedSize(24, 24);
        oTitleCloseBtn->setMouseTracking(true);
        oTitleCloseBtn->setFocusPolicy(Qt::NoFocus);
        oTitleCloseBtn->setFlat(false);
        horizontalLayout_2->addWidget(oTitleCloseBtn);
        // Only the label has a stretch factor, so it takes the spare width and the buttons stay at
        // the right end.
        horizontalLayout_2->setStretch(0, 1);

        verticalLayout->addWidget(titleFrame);
        horizontalLayout->addLayout(verticalLayout);
        horizontalLayout_3->addWidget(frameTitle);
    }
};

DialogTitle::DialogTitle(QWidget *parent)
    : QWidget(parent)
    , m_bMax(false)
    , m_pForm(new Form)
    , m_bPressed(false)
{
    // Has to run first, because everything below uses the widgets it creates.
    m_pForm->setupUi(this);
    // Connected while the buttons still carry their form names.
    connect(m_pForm->oTitleMaxBtn, &QPushButton::clicked, this, &DialogTitle::on_oTitleMaxBtn_clicked);
    connect(m_pForm->oTitleCloseBtn, &QPushButton::clicked, this, &DialogTitle::on_oTitleCloseBtn_clicked);

    m_pForm->oTitleMaxBtn->setCheckable(true);
    m_pForm->oTitleMaxBtn->setStyleSheet(maxButtonStyle());
    // Hooks of the application style sheet.
    m_pForm->frameTitle->setObjectName(QStringLiteral("DialogTitleFrame"));
    // The #CustomCloseBtn selectors below match by this name, so renaming the button means
    // changing them too.
    m_pForm->oTitleCloseBtn->setObjectName(QStringLiteral("CustomCloseBtn"));
    // Our own look of the bar, used while the application style sheet has no rules for it.
    const bool styledByApp = qApp->styleSheet().contains(QLatin1String("DialogTitleFrame"));
    // A widget's own sheet wins over the application's, so it is set only when the application has
    // no rules for the bar. The test is a text search made once, at construction; a sheet the
    // application gets later does not undo the choice.
    if (!styledByApp)
        m_pForm->oTitleCloseBtn->setStyleSheet(QStringLiteral(
            "QPushButton#CustomCloseBtn{border:0px;background-image:url(:/images/frame_close_normal.png);}"
            "QPushButton#CustomCloseBtn:hover{background-image:url(:/images/frame_close_hover.png);}"
            "QPushButton#CustomCloseBtn:pressed{background-image:url(:/images/frame_close_hover.png);}"));
    if (!styledByApp)
        m_pForm->frameTitle->setStyleSheet(namedStyleSheet(QStringLiteral("dialogTitleBar")));
    m_pForm->oTitleMaxBtn->setChecked(false);
    // The flag names no window type, so a bar with a parent stays a child widget inside the
    // dialog.
    setWindowFlags(Qt::FramelessWindowHint);
}

DialogTitle::~DialogTitle()
{
    // Frees just the struct; the widgets it points to go with the bar as its children.
    delete m_pForm;
}

QString DialogTitle::maxButtonStyle()
{
    return threeRuleSheet(QStringLiteral(":/images/frame_max_active.png"));
}

QString DialogTitle::restoreButtonStyle()
{
    return threeRuleSheet(QStringLiteral(":/images/frame_restore_active.png"));
}

void DialogTitle::setTitle(const QString &title)
{
    m_pForm->label->setText(title);
}

QString DialogTitle::title() const
{
    return m_pForm->label->text();
}

void DialogTitle::setMaxBtnVisible(bool visible)
{
    m_pForm->oTitleMaxBtn->setVisible(visible);
}

void DialogTitle::setMaxBtnChecked(bool checked)
{
    // setChecked() does not emit clicked, so the owner can call this while handling maxWdtSig
    // without starting another request.
    m_pForm->oTitleMaxBtn->setChecked(checked);
}

bool DialogTitle::isMaxBtnVisible() const
{
    // Asks for the button's own hidden flag, not isVisible(), which would be false for as long as
    // the dialog is not on screen.
    return !m_pForm->oTitleMaxBtn->isHidden();
}

bool DialogTitle::isMaxBtnChecked() const
{
    return m_pForm->oTitleMaxBtn->isChecked();
}

QPushButton *DialogTitle::maxButton() const
{
    return m_pForm->oTitleMaxBtn;
}

QPushButton *DialogTitle::closeButton() const
{
    return m_pForm->oTitleCloseBtn;
}

void DialogTitle::on_oTitleMaxBtn_clicked()
{
    emit maxWdtSig();
}

void DialogTitle::on_oTitleCloseBtn_clicked()
{
    emit closeWdtSig();
}

void DialogTitle::isMaxSlot(bool isMax)
{
    // Reached through the dialog's sigisMax, so the image changes after the window state has.
    // Maximised shows the restore image, otherwise the maximise image.
    m_pForm->oTitleMaxBtn->setStyleSheet(isMax ? restoreButtonStyle() : maxButtonStyle());
}

bool DialogTitle::inDragZone(int x) const
{
    // In a bar 978 px wide, x 907 still drags (977 < 978) and x 908 does not.
    return x + kButtonZone < width();
}

void DialogTitle::mousePressEvent(QMouseEvent *event)
{
    if (inDragZone(event->pos().x())) {
        // Kept in global coordinates, because the bar moves along with the window and a local
        // position would shift during the drag.
        m_pressPos = event->globalPos();
        m_bPressed = true;
    }
    event->accept();
}

void DialogTitle::mouseReleaseEvent(QMouseEvent *event)
{
    m_bPressed = false;
    event->accept();
}

void DialogTitle::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Sent even when the maximise button is hidden; DialogEx::OnMaxWindow turns it down if the
    // dialog may not maximise.
    if (inDragZone(event->pos().x()))
        emit maxWdtSig();
    event->accept();
}

void DialogTitle::mouseMoveEvent(QMouseEvent *event)
{
    // m_bPressed is needed besides the button state: a drag that began in the button zone must not
    // move the window. A maximised window stays where it is.
    if ((event->buttons() & Qt::LeftButton) && m_bPressed && !m_bMax) {
        QWidget *top = window();
        const QPoint now = event->globalPos();
        // From a press at (500, 300), a move to (510, 305) shifts the window by (10, 5). The
        // stored point then becomes (510, 305), so the next move adds only its own distance.
        top->move(top->pos() + (now - m_pressPos));
        m_pressPos = now;
    }
    event->accept();
}
