/*
 * Shows a message box whose buttons and icon depend on its kind and whose size follows its text.
 * The answer goes out as sigDlgRet, with 0 for the OK button, 1 for the cancel button and 2 for
 * the title bar's close, sent before the box starts to close. If a folder cannot be opened,
 * showPath puts the path into the box instead. fitToMessage sizes the box when it is polished, and
 * again when a path is added to a visible one. A box that loses activation goes straight to close,
 * without a sigDlgRet from here.
 */
#include "widgets/msgdlg.h"

#include "widgets/dialogtitle.h"
#include "widgets/docopener.h"
#include "widgets/vxstylesheet.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One hook shared by all boxes, made at first use, so setExecHook works however early it is
// called. It stays in force until another call replaces or empties it.
CMsgDlg::ExecHook &execHook()
{
    static CMsgDlg::ExecHook hook;
    return hook;
}

// Delay after losing activation before the box closes itself.
constexpr int kDeactivateCloseMs = 7;

// The box's own size, and how far it grows for a longer message: wider first, up to kMaxWidth, then
// taller, so that the whole message is read, its last line too.
constexpr int kBaseWidth = 380;
// A 260-pixel label in a 380-pixel box leaves 120 for everything beside it; fitToMessage keeps
// those 120 at every width.
constexpr int kBaseLabelWidth = 260;
constexpr int kMaxWidth = 600;
// With kFrameChrome at 52, a message up to 71 pixels high, with no link or path shown, keeps this
// height.
constexpr int kBaseFrameHeight = 123;
// What the frame holds besides the message (margins, the top spacer, the spacing), and what the box
// holds besides the frame (the title bar's room and the buttons' row).
constexpr int kFrameChrome = 52;
// Added to the base frame height of 123 this gives 200, the height setupUi starts with.
constexpr int kBoxChrome = 77;
// A message that fits in this many lines at the base width keeps the base width.
constexpr int kLinesAtBaseWidth = 3;

} // namespace

// Holds pointers to the box's widgets, which their Qt parents own; the destructor deletes just
// this struct.
struct CMsgDlg::Form
{
    QVBoxLayout *verticalLayout_3 = nullptr;
    QFrame *frame = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *oMsgImgLabel = nullptr;
    QLabel *oMsgLabel = nullptr;
    QPushButton *oFolderBtn = nullptr;
    QLineEdit *oPathEdt = nullptr;
    QFrame *oBottomFrm = nullptr;
    QPushButton *oOkBtn = nullptr;
    QPushButton *oCancelBtn = nullptr;

    void setupUi(QDialog *dlg)
    {
        if (dlg->objectName().isEmpty())
            dlg->setObjectName(QStringLiteral("CMsgDlg"));
        dlg->resize(380, 200);
        dlg->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The 200 here is also the floor for fitToMessage, which reads it back through
        // minimumHeight().
        dlg->setMinimumSize(380, 200);
        QFont font = dlg->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        dlg->setFont(font);

        verticalLayout_3 = new QVBoxLayout(dlg);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        verticalLayout_3->setSpacing(0);
        verticalLayout_3->setContentsMargins(0, 0, 0, 0);
        // Keeps the content clear of the title bar.
        verticalLayout_3->addItem(new QSpacerItem(40, 32, QSizePolicy::Expanding, QSizePolicy::Minimum));

        frame = new QFrame(dlg);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setMinimumHeight(kBaseFrameHeight);
        frame->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("background-color: @white@;")));
        gridLayout = new QGridLayout(frame);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setVerticalSpacing(6);
        gridLayout->setContentsMargins(1, 9, 1, gridLayout->contentsMargins().bottom());
        // Row 1 of the grid carries the content: the icon in column 1, and the message, link and
        // path stacked in column 3, with fixed gaps around the icon. The expanding spacers in
        // column 4 and row 3 take the room left over.
        gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
        gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);

        auto *verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        oMsgImgLabel = new QLabel(frame);
        oMsgImgLabel->setObjectName(QStringLiteral("oMsgImgLabel"));
        oMsgImgLabel->setFixedSize(48, 48);
        oMsgImgLabel->setFont(font);
        verticalLayout->addWidget(oMsgImgLabel);
        gridLayout->addLayout(verticalLayout, 1, 1);
        gridLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 2);

        auto *verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        auto *horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        oMsgLabel = new QLabel(frame);
        oMsgLabel->setObjectName(QStringLiteral("oMsgLabel"));
        oMsgLabel->setMinimumSize(kBaseLabelWidth, 20);
        oMsgLabel->setFont(font);
        oMsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        oMsgLabel->setWordWrap(true);
        horizontalLayout->addWidget(oMsgLabel);
        verticalLayout_2->addLayout(horizontalLayout);
        auto *horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(0, 0, 9, 0);
        oFolderBtn = new QPushButton(frame);
        oFolderBtn->setObjectName(QStringLiteral("oFolderBtn"));
        oFolderBtn->setFixedHeight(13);
        oFolderBtn->setFlat(true);
        QFont linkFont = font;
        linkFont.setPixelSize(12);
        oFolderBtn->setFont(linkFont);
        oFolderBtn->setCursor(Qt::PointingHandCursor);
        horizontalLayout_2->addWidget(oFolderBtn, 0, Qt::AlignLeft | Qt::AlignVCenter);
        verticalLayout_2->addLayout(horizontalLayout_2);
        // A path the desktop could not open, in text the user can select and copy; a long one scrolls.
        oPathEdt = new QLineEdit(frame);
        oPathEdt->setObjectName(QStringLiteral("oPathEdt"));
        oPathEdt->setReadOnly(true);
        oPathEdt->setFont(font);
        oPathEdt->setFixedHeight(24);
        oPathEdt->hide();
        verticalLayout_2->addWidget(oPathEdt);
        gridLayout->addLayout(verticalLayout_2, 1, 3);
        gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4);
        gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 3);
        verticalLayout_3->addWidget(frame);

        oBottomFrm = new QFrame(dlg);
        oBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
        auto *horizontalLayout_9 = new QHBoxLayout(oBottomFrm);
        horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
        horizontalLayout_9->setSpacing(10);
        horizontalLayout_9->setContentsMargins(10, 8, 10, 8);
        horizontalLayout_9->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        oOkBtn = new QPushButton(oBottomFrm);
        oOkBtn->setObjectName(QStringLiteral("oOkBtn"));
        oOkBtn->setFixedSize(75, 30);
        oOkBtn->setFont(font);
        oOkBtn->setFocusPolicy(Qt::NoFocus);
        horizontalLayout_9->addWidget(oOkBtn);
        oCancelBtn = new QPushButton(oBottomFrm);
        oCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
        oCancelBtn->setFixedSize(75, 30);
        oCancelBtn->setFont(font);
        oCancelBtn->setFocusPolicy(Qt::NoFocus);
        horizontalLayout_9->addWidget(oCancelBtn);
        verticalLayout_3->addWidget(oBottomFrm);
        // Set on the row's frame, the sheet reaches both buttons inside it. The link button sits
        // in the other frame, so it needs the sheet set on itself.
        oBottomFrm->setStyleSheet(namedStyleSheet(QStringLiteral("msgdlgButtonSheet")));
        oFolderBtn->setStyleSheet(namedStyleSheet(QStringLiteral("msgdlgButtonSheet")));

        dlg->setWindowTitle(QString());
        oMsgImgLabel->setText(QString());
        oMsgLabel->setText(QString());
        oFolderBtn->setText(CMsgDlg::tr("View Failure Details"));
        oOkBtn->setText(CMsgDlg::tr("OK"));
        oCancelBtn->setText(CMsgDlg::tr("Cancel"));
    }
};

// Builds the box for one kind. The switch picks the icon, and a kind it does not know gets none.
CMsgDlg::CMsgDlg(const QString &title, const QString &text, int kind, QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    connect(m_pForm->oOkBtn, &QPushButton::clicked, this, &CMsgDlg::on_oOkBtn_clicked);
    connect(m_pForm->oCancelBtn, &QPushButton::clicked, this, &CMsgDlg::on_oCancelBtn_clicked);
    m_pForm->oOkBtn->setToolTip(m_pForm->oOkBtn->text());

    setWindowTitle(title);
    m_pForm->oMsgLabel->setText(text);
    m_pForm->oMsgLabel->setWordWrap(true);
    // Hidden explicitly, which fitToMessage reads as taking no room.
    m_pForm->oFolderBtn->hide();

    connect(titleBar(), &DialogTitle::closeWdtSig, this, &CMsgDlg::onCloseWgt);
    connect(m_pForm->oFolderBtn, &QPushButton::clicked, this, &CMsgDlg::slotOpenFolder);

    QString image;
    switch (kind) {
    case MsgQuery:
        image = QStringLiteral(":/images/msg_query.png");
        m_pForm->oCancelBtn->setToolTip(m_pForm->oCancelBtn->text());
        break;
    case MsgNote:
        image = QStringLiteral(":/images/msg_note.png");
        break;
    case MsgWarning:
        image = QStringLiteral(":/images/msg_warning.png");
        break;
    case MsgError:
        image = QStringLiteral(":/images/msg_error.png");
        break;
    default:
        break;
    }
    if (!image.isEmpty())
        m_pForm->oMsgImgLabel->setStyleSheet(QStringLiteral("QLabel{background-image:url(%1);}").arg(image));
    // The test depends on the order of the kind values: a kind numbered between MsgNote and
    // MsgError loses its OK button too. The button that remains is the cancel button renamed, so
    // it still answers 1, not 0.
    if (kind >= MsgNote && kind <= MsgError) {
        m_pForm->oOkBtn->hide();
        m_pForm->oCancelBtn->setText(tr("Close"));
        m_pForm->oCancelBtn->setToolTip(m_pForm->oCancelBtn->text());
    }
}

CMsgDlg::~CMsgDlg()
{
    delete m_pForm;
}

void CMsgDlg::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

// With a hook set, the hook gets the box in place of the normal modal run, and its return value is
// passed on as the result.
int CMsgDlg::exec()
{
    if (execHook())
        return execHook()(this);
    return DialogEx::exec();
}

// The first text goes to the OK button and the second to the cancel button. In a kind that hides
// OK, the second is the one the user sees. The tooltips are set along with the texts so that the
// two agree.
void CMsgDlg::setBtnText(const QString &first, const QString &second)
{
    m_pForm->oOkBtn->setText(first);
    m_pForm->oOkBtn->setToolTip(first);
    m_pForm->oCancelBtn->setText(second);
    m_pForm->oCancelBtn->setToolTip(second);
}

// Does not resize the box. fitToMessage counts the button when the box is polished, so a call
// before exec gives it its room.
void CMsgDlg::showOpenFolderBtn()
{
    m_pForm->oFolderBtn->show();
}

// The path may name a file or a folder; folderOf tells them apart when the link is clicked. While
// the path is empty, a click does nothing.
void CMsgDlg::setFolderPath(const QString &path)
{
    m_strFolderPath = path;
}

QPushButton *CMsgDlg::okButton() const
{
    return m_pForm->oOkBtn;
}

QPushButton *CMsgDlg::cancelButton() const
{
    return m_pForm->oCancelBtn;
}

QPushButton *CMsgDlg::folderButton() const
{
    return m_pForm->oFolderBtn;
}

QLabel *CMsgDlg::messageLabel() const
{
    return m_pForm->oMsgLabel;
}

QLabel *CMsgDlg::iconLabel() const
{
    return m_pForm->oMsgImgLabel;
}

// Slots connected directly to the signal run while the box is still open; accept() then ends it as
// accepted.
void CMsgDlg::on_oOkBtn_clicked()
{
    emit sigDlgRet(0);
    accept();
}

// Answers 1 where onCloseWgt answers 2, so a listener can tell this button from the title bar's
// close.
void CMsgDlg::on_oCancelBtn_clicked()
{
    emit sigDlgRet(1);
    close();
}

void CMsgDlg::onCloseWgt()
{
    emit sigDlgRet(2);
    close();
}

QLineEdit *CMsgDlg::pathEdit() const
{
    return m_pForm->oPathEdt;
}

namespace {
// The widget's own opener, made at its first use and gone with it: an answer that comes after the
// widget closed finds no one to call.
CDocOpener *openerOf(QWidget *owner)
{
    // Looks among direct children alone, so that an opener belonging to a nested widget, which
    // would go with that widget, is not taken for this one's.
    auto *opener = owner->findChild<CDocOpener *>(QString(), Qt::FindDirectChildrenOnly);
    return opener ? opener : new CDocOpener(owner);
}

// Gives the folder itself for a folder and the containing folder for a file, in absolute form. A
// path that does not exist is no directory, so its last part is dropped: "/data/log/a.txt" gives
// "/data/log" whether or not the file is there.
QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}
} // namespace

void CMsgDlg::slotOpenFolder()
{
    if (m_strFolderPath.isEmpty())
        return;
    // Opens the folder that holds the report through the desktop; no command line is built from the path.
    // Where nothing opens it (no file manager, no opener), the box names the report in its place.
    openerOf(this)->open(folderOf(m_strFolderPath), [this] {
        // The box names the report itself rather than its folder, and reads the member when the
        // answer comes, not when the link was clicked.
        showPath(tr("The folder cannot be opened on this desktop. The report is at:"), m_strFolderPath);
    });
}

// Replaces the link with the path in a read-only field and adds lead as the message's last line.
// On a box not yet visible, sizing is left to the polish event.
void CMsgDlg::showPath(const QString &lead, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    m_pForm->oFolderBtn->hide();
    const QString text = m_pForm->oMsgLabel->text();
    // A second failure with the same lead finds it at the end of the message and does not add it
    // again.
    if (!text.endsWith(lead))
        m_pForm->oMsgLabel->setText(text.isEmpty() ? lead : text + QLatin1Char('\n') + lead);
    QLineEdit *edit = m_pForm->oPathEdt;
    edit->setText(shown);
    edit->setToolTip(shown);
    // All of it selected for a copy, its start in sight.
    edit->setSelection(shown.size(), -shown.size());
    edit->show();
    edit->setFocus();
    if (isVisible())
        fitToMessage();
}

// Needs a parent that is not null, since the opener is looked up among its children and made as
// one of them. The path is reduced to its folder first, so a failure shows the folder, unlike
// slotOpenFolder.
void CMsgDlg::openFolder(QWidget *parent, const QString &path)
{
    const QString folder = folderOf(path);
    // The answer may come after the parent is gone; the guard is null by then and no box is made.
    const QPointer<QWidget> guard(parent);
    openerOf(parent)->open(folder, [guard, folder] {
        if (!guard)
            return;
        CMsgDlg box(tr("Message"), QString(), MsgNote, guard);
        // Called before exec, while the box is still hidden, so the polish event measures it with
        // the path field in place.
        box.showPath(tr("The folder cannot be opened on this desktop. It is at:"), folder);
        box.exec();
    });
}

bool CMsgDlg::event(QEvent *event)
{
    // The close waits on a timer instead of happening inside the event. The timer is tied to the
    // box and lapses if the box is destroyed first, but regaining activation does not cancel it.
    if (event->type() == QEvent::WindowDeactivate)
        QTimer::singleShot(kDeactivateCloseMs, this, &CMsgDlg::close);
    const bool handled = DialogEx::event(event);
    // Sized once the look is applied, which can change the message's font, and before the box is placed.
    if (event->type() == QEvent::Polish)
        fitToMessage();
    return handled;
}

// Widens the box in steps of 40 while the wrapped message needs more than three lines, the last
// step going from 580 to 600, then takes the height from the text at that width. For example, a
// text 96 pixels high at 600, with no link or path, gives a frame of 52 + 96 = 148 and a box of 77
// + 148 = 225.
void CMsgDlg::fitToMessage()
{
    QLabel *label = m_pForm->oMsgLabel;
    // The label's share of the box: the box's width less the icon, the spacers and the margins.
    const int sideRoom = kBaseWidth - kBaseLabelWidth;
    const int lineHeight = label->fontMetrics().lineSpacing();
    int width = kBaseWidth;
    while (width < kMaxWidth && label->heightForWidth(width - sideRoom) > kLinesAtBaseWidth * lineHeight)
        width = qMin(kMaxWidth, width + 40);
    const int labelWidth = width - sideRoom;
    const int textHeight = label->heightForWidth(labelWidth);
    // Asks isHidden rather than isVisible: before the box is shown none of its children is
    // visible, yet those not hidden explicitly need their room.
    const int folderHeight = (m_pForm->oFolderBtn->isHidden() ? 0 : m_pForm->oFolderBtn->height()) +
                             (m_pForm->oPathEdt->isHidden() ? 0 : m_pForm->oPathEdt->height());
    const int frameHeight = qMax(kBaseFrameHeight, kFrameChrome + textHeight + folderHeight);
    label->setMinimumSize(labelWidth, textHeight);
    m_pForm->frame->setMinimumHeight(frameHeight);
    // Taking the larger of the present minimum and the new height means a later call can make the
    // box taller but not shorter; the width is worked out afresh from the base.
    setMinimumSize(width, qMax(minimumHeight(), kBoxChrome + frameHeight));
    resize(minimumSize());
}
