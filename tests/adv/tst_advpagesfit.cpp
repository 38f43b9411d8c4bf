// Advanced dialog at 1366x768: every page, filled from the simulated camera through the engine, shows
// each item of its combo boxes whole, and the dialog fits the screen.

#include "adv/adv_audioWgt.h"
#include "adv/adv_cfgDlg.h"
#include "adv/adv_codingWgt.h"
#include "adv/adv_imageWgt.h"
#include "adv/adv_motionDetWgt.h"
#include "adv/adv_osdWgt.h"
#include "adv/adv_serverWgt.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/screenfit.h"

#include <QtTest>

#include <memory>

class TestAdvPagesFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void pagesShowEveryComboItemWhole_data();
    void pagesShowEveryComboItemWhole();

private:
    CEngineTestEnv m_env;
};

void TestAdvPagesFit::initTestCase()
{
    m_env.setUp();
    QVERIFY(loadAdvTestFleet());
    CAdvImageWgt::registerPage();
    CAdvCodingWgt::registerPage();
    CAdvAudioWgt::registerPage();
    CAdvOSDWgt::registerPage();
    CAdvMotionDetWgt::registerPage();
    CAdvServerWgt::registerPage();
}

void TestAdvPagesFit::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvPagesFit::cleanup()
{
    logoutAllAdvDevices();
}

void TestAdvPagesFit::pagesShowEveryComboItemWhole_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("page");
    const QString camera = QStringLiteral("127.0.5.1");
    QTest::newRow("camera image") << camera << int(AdvPageImage);
    QTest::newRow("camera encoding") << camera << int(AdvPageEncode);
    QTest::newRow("camera audio") << camera << int(AdvPageAudio);
    QTest::newRow("camera OSD") << camera << int(AdvPageOSD);
    QTest::newRow("camera motion") << camera << int(AdvPageMotion);
}

void TestAdvPagesFit::pagesShowEveryComboItemWhole()
{
    QFETCH(QString, ip);
    QFETCH(int, page);
    CEngineOnThread engine;
    auto dlg = std::make_unique<CAdvCfgDlg>();
    dlg->connectEngine(engine.create());
    engine.start();
    const CUIDeviceBean device = loggedInAdvDevice(ip);
    QList<CUIDeviceBean> all{device};
    dlg->SetCfgDevTotalNum(all);
    QVERIFY(openAdvDialog(dlg.get(), {device}));
    QWidget *shown = nullptr;
    switch (page) {
    case AdvPageImage:
        dlg->on_oImageBtn_clicked();
        shown = dlg->imagePage();
        break;
    case AdvPageEncode:
        dlg->on_oEncodeBtn_clicked();
        shown = dlg->codingPage();
        break;
    case AdvPageAudio:
        dlg->on_oAudioBtn_clicked();
        shown = dlg->audioPage();
        break;
    case AdvPageOSD:
        dlg->on_oOSDBtn_clicked();
        shown = dlg->osdPage();
        break;
    default:
        dlg->slotMotionBtnClicked();
        shown = dlg->motionPage();
        break;
    }
    QVERIFY(shown);
    QVERIFY(pageLoadsEnded(dlg.get()));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QVERIFY(shown->isVisible());
    const QStringList cut = cutComboItems(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    QVERIFY2(dlg->width() <= 1366 && dlg->height() <= 768,
             qPrintable(QStringLiteral("%1x%2").arg(dlg->width()).arg(dlg->height())));
}

QTEST_MAIN(TestAdvPagesFit)
#include "tst_advpagesfit.moc"
