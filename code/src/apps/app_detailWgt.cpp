/*
 * Builds one page of labels, pictures and read-only text, and offers setters that put content into
 * widgets the constructor has already made. Until a setter runs its widget stays blank, and a
 * later call replaces what was there. The page keeps no app data of its own and does not decide
 * where to go next: a press on the back button leaves as sigBackWgt for whoever shows the page.
 */
#include "apps/app_detailWgt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QTextEdit>
#include <QVBoxLayout>

CAppDetailWgt::CAppDetailWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CAppDetailWgt"));
    setWindowTitle(QStringLiteral("CAppDetailWgt"));
    resize(1001, 591);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 0);
    layout->setSpacing(10);
    m_pBackBtn = new QPushButton(this);
    m_pBackBtn->setObjectName(QStringLiteral("oBackBtn"));
    m_pBackBtn->setFixedSize(28, 28);
    m_pBackBtn->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_pBackBtn);

    auto *head = new QHBoxLayout();
    head->setSpacing(16);
    m_pIconLbl = new QLabel(this);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(90, 90);
    m_pIconLbl->setScaledContents(true);
    head->addWidget(m_pIconLbl);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(4);
    m_pNameLbl = new QLabel(this);
    m_pNameLbl->setObjectName(QStringLiteral("oNameLbl"));
    QFont nameFont = m_pNameLbl->font();
    nameFont.setPixelSize(20);
    m_pNameLbl->setFont(nameFont);
    m_pTitleLbl = new QLabel(this);
    m_pTitleLbl->setObjectName(QStringLiteral("oTitleLbl"));
    m_pDescribleLbl = new QLabel(this);
    m_pDescribleLbl->setObjectName(QStringLiteral("oDescribleLbl"));
    texts->addWidget(m_pNameLbl);
    texts->addWidget(m_pTitleLbl);
    texts->addWidget(m_pDescribleLbl);
    texts->addStretch(1);
    head->addLayout(texts, 1);
    m_pQRCodeLbl = new QLabel(this);
    m_pQRCodeLbl->setObjectName(QStringLiteral("oQRCodeLbl"));
    m_pQRCodeLbl->setFixedSize(88, 89);
    m_pQRCodeLbl->setScaledContents(true);
    head->addWidget(m_pQRCodeLbl);
    layout->addLayout(head);

    auto *shots = new QHBoxLayout();
    shots->setSpacing(12);
    // The array length ties the names to kScreenshotCount: a sixth name would not compile, while a
    // larger count without more names would leave null entries for the loop.
    const char *names[kScreenshotCount] = {"oAdverLbl", "oAdverLbl_2", "oAdverLbl_3", "oAdverLbl_4", "oAdverLbl_5"};
    for (const char *name : names) {
        auto *shot = new QLabel(this);
        shot->setObjectName(QLatin1String(name));
        shot->setFixedSize(191, 340);
        shot->setScaledContents(true);
        shots->addWidget(shot);
        // The append order is the picture index setAdverPics uses, so entry 0 is the leftmost
        // label.
        m_adverLabels << shot;
    }
    shots->addStretch(1);
    layout->addLayout(shots);

    m_pIntroLbl = new QLabel(this);
    m_pIntroLbl->setObjectName(QStringLiteral("label_6"));
    QFont captionFont = m_pIntroLbl->font();
    captionFont.setPixelSize(13);
    m_pIntroLbl->setFont(captionFont);
    m_pIntroLbl->setText(tr("Introduction:"));
    layout->addWidget(m_pIntroLbl);
    m_pDetailsTxt = new QTextEdit(this);
    m_pDetailsTxt->setObjectName(QStringLiteral("oDetailsTxt"));
    m_pDetailsTxt->setReadOnly(true);
    m_pDetailsTxt->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_pDetailsTxt, 1);
    layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight | Qt::AlignBottom);

    connect(m_pBackBtn, &QPushButton::clicked, this, &CAppDetailWgt::sigBackWgt);
}

CAppDetailWgt::~CAppDetailWgt() = default;

// The picture is loaded at once; a path that cannot be read gives a null pixmap, which leaves the
// label blank without an error.
void CAppDetailWgt::setAppIcon(const QString &path)
{
    m_pIconLbl->setPixmap(QPixmap(path));
}

void CAppDetailWgt::setAppTexts(const QString &name, const QString &title, const QString &description)
{
    m_pNameLbl->setText(name);
    m_pTitleLbl->setText(title);
    m_pDescribleLbl->setText(description);
}

void CAppDetailWgt::setQRCode(const QString &path)
{
    m_pQRCodeLbl->setPixmap(QPixmap(path));
}

// Walks the labels, not the list, so surplus pictures are ignored. With three pictures, value(3)
// and value(4) return null pixmaps and the last two labels lose whatever they showed before.
void CAppDetailWgt::setAdverPics(const QList<QPixmap> &pictures)
{
    for (int i = 0; i < m_adverLabels.size(); ++i)
        m_adverLabels.at(i)->setPixmap(pictures.value(i));
}

void CAppDetailWgt::setIntroduction(const QString &text)
{
    // setText lets Qt guess the format: text that looks like HTML is rendered as rich text,
    // anything else as plain text.
    m_pDetailsTxt->setText(text);
}
