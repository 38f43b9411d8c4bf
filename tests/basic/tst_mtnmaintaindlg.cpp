// The maintenance dialog and its file-password prompt: the request each operation builds, the checks
// that refuse it, the remembered folders in res/config.ini, and the look of both forms.

#include "basic/basic_mtnmaintainDlg.h"
#include "basic/basic_passwordDlg.h"
#include "common/common_func.h"
#include "support/testenv.h"
#include "widgets/dialogtitle.h"
#include "widgets/importbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A prompt answer: type this password and press OK; an empty optional presses Cancel.
struct PromptAnswer
{
    // False presses Cancel. As this is the default, a prompt that comes up when no answer is
    // queued gets cancelled. An answer written as {true, true, text} leaves the two confirmation
    // members at their defaults.
    bool bAnswer = false;
    // False presses OK on whatever the prompt already holds, which is how a password kept from an
    // earlier prompt is tested.
    bool bTypeText = true;
    QString strText;
    // What goes into the confirmation field when the prompt asks for one; by default the password again.
    bool bOwnConfirm = false;
    // Used only when bOwnConfirm is set; it lets a test type a confirmation that differs from the
    // password.
    QString strConfirm;
};

} // namespace

// No test waits for a user: init() puts hooks in place of the message boxes, the password prompt
// and the file chooser. A test sets the answers in the members, clicks a button of the dialog and
// then compares the logs the hooks wrote and the request in getMtnInfo(). Each test and each data
// row gets a new application folder, so remembered paths don't pass from one to the next.
class TestMtnmaintainDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void operationBuildsItsRequest_data();
    void operationBuildsItsRequest();
    void refusesWithoutAccepting_data();
    void refusesWithoutAccepting();
    void staysOpenAndHandsOutEachRequest();
    void fileOfAnotherModelIsWarnedAbout_data();
    void fileOfAnotherModelIsWarnedAbout();
    void execAnswersAcceptedOnlyForAChoice();
    void importFieldHoldingOnlyAFolderIsRefused();
    void promptRefusesEmptyPasswordAndCancelClears();
    void refusedRestartKeepsThePasswordForTheNextPrompt();
    void encryptingPasswordIsTypedTwice();
    void promptOpensWithoutTheLastTip();
    void browseRemembersFoldersAtOnce();
    void startsFromRememberedFoldersAndDefaults();
    void fileBrowseFollowsTheDeviceType_data();
    void fileBrowseFollowsTheDeviceType();
    void importChooserOpensOnTheExports();
    void rendersTheForms();

private:
    std::unique_ptr<CMtnmaintainDlg> makeDlg(qint64 devType, const QString &exportDef = QString(),
                                             const QString &importDef = QString(), const QString &diagDef = QString());
    QString touchFile(const QString &relative);
    QString settingsText() const;

    // The folder under which the tests make their files. It lives from init() to cleanup().
    std::unique_ptr<CTestAppDir> m_appDir;
    QStringList m_messages;
    QStringList m_msgKinds;
    QStringList m_msgTitles;
    // Given to each query box until a test changes it: 1 goes on, 0 declines. It is one value and
    // not a queue, so two questions after the same click get the same answer.
    int m_nQueryAnswer = 1;
    QStringList m_promptTitles;
    // The password each prompt held on opening, noted before the hook types anything.
    QStringList m_promptTextsSeen;
    // Taken from the front, one for each prompt. An answer that no prompt used stays queued for
    // the next one.
    QList<PromptAnswer> m_promptAnswers;
    // Per prompt: whether it asked for the password twice, and the tip it showed after OK.
    QList<bool> m_promptConfirms;
    // This list and m_promptConfirms gain an entry only for prompts answered with OK, while the
    // titles also count cancelled ones, so the lists can differ in length.
    QStringList m_promptTips;
    QStringList m_promptTipsAtOpen;
    // What the file chooser returns for each Browse until it is changed. Empty stands for a
    // cancelled chooser.
    QString m_fileAnswer;
    QStringList m_fileCaptions;
    QStringList m_fileStarts;
    QStringList m_fileFilters;
};

void TestMtnmaintainDlg::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_messages.clear();
    m_msgKinds.clear();
    m_msgTitles.clear();
    m_nQueryAnswer = 1;
    m_promptTitles.clear();
    m_promptTextsSeen.clear();
    m_promptAnswers.clear();
    m_promptConfirms.clear();
    m_promptTips.clear();
    m_promptTipsAtOpen.clear();
    m_fileAnswer.clear();
    m_fileCaptions.clear();
    m_fileStarts.clear();
    m_fileFilters.clear();
    // Runs in place of the box's own event loop. The lambda holds this test object, so cleanup()
    // has to take the hook out again.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages.append(box->messageLabel()->text());
        // The kind shows in the box's icon.
        const QString icon = box->iconLabel()->styleSheet();
        // The kind is read from the image name in the icon's style sheet. Renaming one of these
        // images would turn the kind into "other", and queries would then be answered with 1
        // instead of m_nQueryAnswer.
        const QString kind = icon.contains(QLatin1String("msg_query"))     ? QStringLiteral("query")
                             : icon.contains(QLatin1String("msg_warning")) ? QStringLiteral("warning")
                             : icon.contains(QLatin1String("msg_error"))   ? QStringLiteral("error")
                                                                           : QStringLiteral("other");
        m_msgKinds.append(kind);
        const bool bQuery = kind == QLatin1String("query");
        m_msgTitles.append(box->windowTitle());
        return bQuery ? m_nQueryAnswer : 1;
    });
    CPasswordDlg::setExecHook([this](CPasswordDlg *prompt) {
        m_promptTitles.append(prompt->windowTitle());
        // The tip label keeps its text while hidden, so the text alone would not tell whether a
        // tip is seen. A hidden tip is noted as an empty string.
        m_promptTipsAtOpen.append(prompt->tipLabel()->isHidden() ? QString() : prompt->tipLabel()->text());
        m_promptTextsSeen.append(prompt->getPassword());
        const PromptAnswer answer = m_promptAnswers.isEmpty() ? PromptAnswer() : m_promptAnswers.takeFirst();
        if (!answer.bAnswer) {
            prompt->cancelButton()->click();
            return;
        }
        if (answer.bTypeText)
            prompt->passwordEdit()->setText(answer.strText);
        m_promptConfirms.append(prompt->isConfirmMode());
        // By default the confirmation is copied from the prompt's own password and not from
        // strText, so it also matches when the answer typed nothing and an earlier password stands
        // in the field.
        if (prompt->isConfirmMode())
            prompt->confirmEdit()->setText(answer.bOwnConfirm ? answer.strConfirm : prompt->getPassword());
        prompt->okButton()->click();
        // Read after OK, so this is the tip the click left behind. A refused password shows here,
        // since the hook returns without trying again and the prompt stays unaccepted.
        m_promptTips.append(prompt->tipLabel()->isHidden() ? QString() : prompt->tipLabel()->text());
    });
    // The unnamed first argument is ignored, so folder and file choosers share one answer and one
    // set of logs. Tests that use several Browse buttons look at the last entry of each log.
    CMtnmaintainDlg::setFileDialogHook(
        [this](bool, const QString &caption, const QString &start, const QString &filter) {
            m_fileCaptions.append(caption);
            m_fileStarts.append(start);
            m_fileFilters.append(filter);
            return m_fileAnswer;
        });
}

void TestMtnmaintainDlg::cleanup()
{
    // The hooks are set through static functions and so outlast the dialogs of a test. They are
    // removed before the folder, so none can be called while the test's state is being taken down.
    CMsgDlg::setExecHook({});
    CPasswordDlg::setExecHook({});
    CMtnmaintainDlg::setFileDialogHook({});
    m_appDir.reset();
}

// Makes a dialog for a device of the given type; the three defaults fill in where no path is
// remembered yet. The bean carries no model, so tests about the model in a file name build their
// own dialog. setDevInfo() comes before any click, because the type decides what is supported and
// which prompts appear.
std::unique_ptr<CMtnmaintainDlg> TestMtnmaintainDlg::makeDlg(qint64 devType, const QString &exportDef,
                                                             const QString &importDef, const QString &diagDef)
{
    auto dlg = std::make_unique<CMtnmaintainDlg>(nullptr, exportDef, importDef, diagDef);
    CUIDeviceBean bean;
    bean.m_strIP = QStringLiteral("127.0.1.10");
    bean.m_lDevType = devType;
    dlg->setDevInfo(bean);
    return dlg;
}

// Makes the file and its folders and returns the full path, or an empty string if it can't be
// opened, which the chooser hook would pass on as a cancelled Browse. The content is always "cfg",
// even for a ".tgz", so the tests rest on the dialog judging files by their path and not by what
// is in them.
QString TestMtnmaintainDlg::touchFile(const QString &relative)
{
    const QString path = m_appDir->filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("cfg");
    return path;
}

// Returns the settings file as raw text, so a test can search it for something that must not be
// there or compare it before and after. A file that can't be opened gives an empty string.
QString TestMtnmaintainDlg::settingsText() const
{
    QFile file(cfgFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// A prompt title goes with pswdFlag true in each row, and restartAsked is true for the imports
// only. The import rows show how a plain file is told from an encrypted one: a lower-case ".tgz"
// for a camera or ".xml" for a recorder counts as plain, while ".TGZ", ".enc" or no extension
// leads to the decrypt prompt.
void TestMtnmaintainDlg::operationBuildsItsRequest_data()
{
    QTest::addColumn<qlonglong>("devType");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("importFile"); // relative to the application folder; chosen with Browse
    QTest::addColumn<QString>("promptTitle");
    QTest::addColumn<int>("operateType");
    QTest::addColumn<QString>("filePath"); // "@" stands for the application folder
    QTest::addColumn<bool>("pswdFlag");
    QTest::addColumn<bool>("restartAsked");

    const QString diag = QStringLiteral("@diag");
    const QString exp = QStringLiteral("@export");
    // Written as 1LL because the column is qlonglong and QtTest does not convert a plain int to
    // it.
    QTest::newRow("diagnosis, camera") << 1LL << "diagnosis"
                                       << ""
                                       << "" << 1 << diag << false << false;
    // Type 6 can still export its diagnosis, although refusesWithoutAccepting_data() shows its
    // import and export being refused.
    QTest::newRow("diagnosis, indoor station") << 6LL << "diagnosis"
                                               << ""
                                               << "" << 1 << diag << false << false;
    QTest::newRow("plain tgz import, camera") << 1LL << "import"
                                              << "cfg/cam.tgz"
                                              << "" << 2 << "@cfg/cam.tgz" << false << true;
    QTest::newRow("plain xml import, NVR") << 101LL << "import"
                                           << "cfg/nvr.xml"
                                           << "" << 2 << "@cfg/nvr.xml" << false << true;
    QTest::newRow("capital extension is decrypted") << 1LL << "import"
                                                    << "cfg/cam.TGZ"
                                                    << "Decrypt File" << 2 << "@cfg/cam.TGZ" << true << true;
    QTest::newRow("file without extension is decrypted") << 4LL << "import"
                                                         << "cfg/door_backup"
                                                         << "Decrypt File" << 2 << "@cfg/door_backup" << true << true;
    QTest::newRow("protected export's extension is decrypted") << 2LL << "import"
                                                               << "cfg/cam.enc"
                                                               << "Decrypt File" << 2 << "@cfg/cam.enc" << true << true;
    // The extension is looked for in the whole path: "old.tgz/cam" has none in its file name, yet
    // it is taken as plain and no password is asked.
    QTest::newRow(".tgz in a folder name counts as plain") << 1LL << "import"
                                                           << "old.tgz/cam"
                                                           << "" << 2 << "@old.tgz/cam" << false << true;
    // The device type decides whether an export is encrypted: types 2 and 5 ask for a password,
    // types 103 and 301 are exported without one.
    QTest::newRow("camera export asks a password") << 2LL << "export"
                                                   << ""
                                                   << "Encrypt File" << 3 << exp << true << false;
    QTest::newRow("door station export asks a password") << 5LL << "export"
                                                         << ""
                                                         << "Encrypt File" << 3 << exp << true << false;
    QTest::newRow("NVR export asks none") << 103LL << "export"
                                          << ""
                                          << "" << 3 << exp << false << false;
    QTest::newRow("display device export asks none") << 301LL << "export"
                                                     << ""
                                                     << "" << 3 << exp << false << false;
}

void TestMtnmaintainDlg::operationBuildsItsRequest()
{
    QFETCH(qlonglong, devType);
    QFETCH(QString, button);
    QFETCH(QString, importFile);
    QFETCH(QString, promptTitle);
    QFETCH(int, operateType);
    QFETCH(QString, filePath);
    QFETCH(bool, pswdFlag);
    QFETCH(bool, restartAsked);

    const QString root = m_appDir->path();
    // The folder path ends in a slash, so root + "export" is what "@export" becomes further down.
    auto dlg = makeDlg(devType, root + QStringLiteral("export"), QString(), root + QStringLiteral("diag"));
    if (!importFile.isEmpty()) {
        m_fileAnswer = touchFile(importFile);
        dlg->fileBrowseButton()->click();
    }
    // Queued for each row, also where no prompt is expected. The comparison of m_promptTitles
    // below then shows whether a prompt really came up.
    m_promptAnswers.append({true, true, QStringLiteral("Fi1e#pass")});

    QPushButton *opBtn = button == QLatin1String("diagnosis") ? dlg->diagnosisExportButton()
                         : button == QLatin1String("import")  ? dlg->importButton()
                                                              : dlg->exportButton();
    // The hooks answer at once, so the whole operation, prompt and restart question included, is
    // over when click() returns and the result can be read straight away.
    opBtn->click();

    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    const stMtnInfo info = dlg->getMtnInfo();
    QCOMPARE(info.m_nOperateType, operateType);
    QCOMPARE(info.m_strFilePath, QString(filePath).replace(QLatin1Char('@'), root));
    QCOMPARE(info.m_bPswdFlag, pswdFlag);
    if (pswdFlag)
        QCOMPARE(info.m_strPassword, QStringLiteral("Fi1e#pass"));
    QCOMPARE(m_promptTitles, promptTitle.isEmpty() ? QStringList() : QStringList{promptTitle});
    // The whole list is compared, so a row without a restart must show no box of any kind, not
    // merely no restart question.
    QCOMPARE(m_messages, restartAsked ? QStringList{QStringLiteral("This operation will cause the device to restart. "
                                                                   "Continue?")}
                                      : QStringList());
    // The password never reaches the settings.
    QVERIFY(!settingsText().contains(QStringLiteral("Fi1e#pass")));
}

// With setStaysOpen() a request leaves through sigMtnRequest and the dialog is not accepted. It
// stays visible and its result stays Rejected, so one dialog can hand out several requests: here a
// diagnosis (1) and then an export (3).
void TestMtnmaintainDlg::staysOpenAndHandsOutEachRequest()
{
    const QString root = m_appDir->path();
    auto dlg = makeDlg(101, root + QStringLiteral("export"), QString(), root + QStringLiteral("diag"));
    dlg->setStaysOpen(true);
    // The signal carries an stMtnInfo. QSignalSpy stores arguments as QVariant and needs the type
    // registered before it is connected.
    qRegisterMetaType<stMtnInfo>();
    QSignalSpy requests(dlg.get(), &CMtnmaintainDlg::sigMtnRequest);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->diagnosisExportButton()->click();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.last().at(0).value<stMtnInfo>().m_nOperateType, 1);
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    // Held while the opener runs the request, free again when it has ended.
    dlg->setBusy(true);
    for (QPushButton *btn : {dlg->diagnosisExportButton(), dlg->importButton(), dlg->exportButton()})
        QVERIFY(!btn->isEnabled());
    QVERIFY(!dlg->stateLabel()->text().isEmpty());
    dlg->setBusy(false);
    QVERIFY(dlg->stateLabel()->text().isEmpty());
    dlg->exportButton()->click();
    QCOMPARE(requests.size(), 2);
    const stMtnInfo second = requests.last().at(0).value<stMtnInfo>();
    QCOMPARE(second.m_nOperateType, 3);
    QCOMPARE(second.m_strFilePath, root + QStringLiteral("export"));
    QVERIFY(dlg->isVisible());
}

void TestMtnmaintainDlg::fileOfAnotherModelIsWarnedAbout_data()
{
    QTest::addColumn<QString>("deviceModel");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("queryAnswer");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("own model") << "IPC-2124"
                               << "IPC-2124_127.0.1.11_config.tgz" << 1 << false << true;
    QTest::newRow("own model, its @ as the export writes it")
        << "FE-5402-E@FI"
        << "FE-5402-E_FI_127.0.1.15_config.tgz" << 1 << false << true;
    QTest::newRow("another model, imported anyway") << "IPC-2124"
                                                    << "PTZ-6A230_127.0.1.14_config.tgz" << 1 << true << true;
    QTest::newRow("another model, declined") << "IPC-2124"
                                             << "PTZ-6A230_127.0.1.14_config.tgz" << 0 << true << false;
    QTest::newRow("a name the export does not write") << "IPC-2124"
                                                      << "backup.tgz" << 1 << false << true;
}

void TestMtnmaintainDlg::fileOfAnotherModelIsWarnedAbout()
{
    QFETCH(QString, deviceModel);
    QFETCH(QString, file);
    QFETCH(int, queryAnswer);
    QFETCH(bool, warned);
    QFETCH(bool, accepted);
    // Built by hand because makeDlg() sets no model. Both model members get the same text here.
    auto dlg = std::make_unique<CMtnmaintainDlg>(nullptr, QString(), QString(), QString());
    CUIDeviceBean bean;
    bean.m_strIP = QStringLiteral("127.0.1.11");
    bean.m_lDevType = 1;
    bean.m_strModel = deviceModel;
    bean.m_strModelFull = deviceModel;
    dlg->setDevInfo(bean);
    m_fileAnswer = touchFile(QStringLiteral("cfg/") + file);
    dlg->fileBrowseButton()->click();
    // This one answer serves both questions. With 0 the model warning is declined and the restart
    // question never comes up, so the declined row expects only the first text.
    m_nQueryAnswer = queryAnswer;
    dlg->importButton()->click();
    const QString warning = QStringLiteral("This file was exported from a device of model PTZ-6A230; the selected "
                                           "device is of model IPC-2124. Devices take only configuration files of "
                                           "their own model. Import it anyway?");
    const QString restart = QStringLiteral("This operation will cause the device to restart. Continue?");
    // The expected order is part of the test: the model warning comes first, and the restart is
    // asked about only if the user still wants the file.
    QStringList expected;
    if (warned)
        expected << warning;
    if (accepted)
        expected << restart;
    QCOMPARE(m_messages, expected);
    QCOMPARE(dlg->result() == QDialog::Accepted, accepted);
}

// The rows show the order of the checks. An unsupported type is told before an empty field, as the
// type 6 rows with empty fields get the error and not the request for a path. A cancelled prompt
// ends the operation before the restart question, so the decrypt row expects no box at all.
void TestMtnmaintainDlg::refusesWithoutAccepting_data()
{
    QTest::addColumn<qlonglong>("devType");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fillFields");
    QTest::addColumn<bool>("promptAnswered");
    QTest::addColumn<int>("queryAnswer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("kinds");

    const QString pathFirst = QStringLiteral("Please select a path first.");
    const QString selectFile = QStringLiteral("Please select the configuration file.");
    const QString unsupported = QStringLiteral("Unsupported device type.");
    const QString restart = QStringLiteral("This operation will cause the device to restart. Continue?");

    QTest::newRow("empty diagnosis folder")
        << 1LL << "diagnosis" << false << true << 1 << QStringList{pathFirst} << QStringList{"warning"};
    QTest::newRow("empty import field") << 1LL << "import" << false << true << 1 << QStringList{selectFile}
                                        << QStringList{"warning"};
    QTest::newRow("empty export folder") << 101LL << "export" << false << true << 1 << QStringList{pathFirst}
                                         << QStringList{"warning"};
    QTest::newRow("indoor station import, empty field")
        << 6LL << "import" << false << true << 1 << QStringList{unsupported} << QStringList{"error"};
    QTest::newRow("indoor station export, empty field")
        << 6LL << "export" << false << true << 1 << QStringList{unsupported} << QStringList{"error"};
    QTest::newRow("indoor station import, filled")
        << 6LL << "import" << true << true << 1 << QStringList{unsupported} << QStringList{"error"};
    QTest::newRow("restart refused") << 1LL << "import" << true << true << 0 << QStringList{restart}
                                     << QStringList{"query"};
    QTest::newRow("decrypt prompt cancelled")
        << 2LL << "import" << true << false << 1 << QStringList() << QStringList();
    QTest::newRow("encrypt prompt cancelled")
        << 3LL << "export" << true << false << 1 << QStringList() << QStringList();
}

void TestMtnmaintainDlg::refusesWithoutAccepting()
{
    QFETCH(qlonglong, devType);
    QFETCH(QString, button);
    QFETCH(bool, fillFields);
    QFETCH(bool, promptAnswered);
    QFETCH(int, queryAnswer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, kinds);

    const QString root = m_appDir->path();
    // Without fillFields the dialog gets no defaults, and since the application folder is new
    // nothing is remembered either, so all three fields start empty.
    auto dlg = fillFields ? makeDlg(devType, root, QString(), root) : makeDlg(devType);
    if (fillFields) {
        // A plain file for the camera, an encrypted one for the door station.
        m_fileAnswer = touchFile(devType == 1 ? QStringLiteral("a.tgz") : QStringLiteral("encrypted"));
        dlg->fileBrowseButton()->click();
    }
    m_nQueryAnswer = queryAnswer;
    if (promptAnswered)
        m_promptAnswers.append({true, true, QStringLiteral("pw")});

    QPushButton *opBtn = button == QLatin1String("diagnosis") ? dlg->diagnosisExportButton()
                         : button == QLatin1String("import")  ? dlg->importButton()
                                                              : dlg->exportButton();
    opBtn->click();

    QCOMPARE(m_messages, messages);
    // The title is "Message" for a warning, an error and a query alike; only the icon tells them
    // apart.
    for (const QString &title : qAsConst(m_msgTitles))
        QCOMPARE(title, QStringLiteral("Message"));
    QCOMPARE(m_msgKinds, kinds);
    QVERIFY(dlg->result() != int(QDialog::Accepted));
    // -1 means that no operation was chosen. A refused one must leave it so, otherwise a caller
    // reading getMtnInfo() would find a request the user never completed.
    QCOMPARE(dlg->getMtnInfo().m_nOperateType, -1);
}

void TestMtnmaintainDlg::execAnswersAcceptedOnlyForAChoice()
{
    auto dlg = makeDlg(101, QStringLiteral("/exports"), QString(), QStringLiteral("/diag"));
    // exec() blocks in its own event loop, so the click has to be queued beforehand. The zero
    // timer fires once that loop runs; without it exec() would not return.
    QTimer::singleShot(0, dlg.get(), [&dlg] { dlg->exportButton()->click(); });
    QCOMPARE(dlg->exec(), 1);
    QCOMPARE(dlg->getMtnInfo().m_nOperateType, 3);

    // Closed from the title bar: nothing chosen.
    auto second = makeDlg(101, QStringLiteral("/exports"), QString(), QStringLiteral("/diag"));
    // Sends the title bar's close signal as the close button would. A caller sees Rejected from
    // exec() and -1 as the operation.
    QTimer::singleShot(0, second.get(), [&second] { emit second->titleBar()->closeWdtSig(); });
    QCOMPARE(second->exec(), int(QDialog::Rejected));
    QCOMPARE(second->getMtnInfo().m_nOperateType, -1);
}

void TestMtnmaintainDlg::importFieldHoldingOnlyAFolderIsRefused()
{
    // A remembered file deleted since leaves its folder in the field; importing that folder (as an
    // "encrypted file" or, with ".tgz" in the folder's name, as a plain one) must not be offered.
    for (const QString &stored : {QStringLiteral("cfg/gone.tgz"), QStringLiteral("x.tgz/gone")}) {
        // The messages are compared as a whole list in each round and so have to start empty. The
        // prompt titles are not cleared, because no round may add one.
        m_messages.clear();
        setCfgValue(QStringLiteral("ImportConfigPath"), m_appDir->filePath(stored));
        // Only the folder is made, not the file. For "x.tgz/gone" the field therefore shows the
        // folder "x.tgz/", whose ".tgz" would pass for a plain file if the path were judged by its
        // text alone.
        QDir().mkpath(QFileInfo(m_appDir->filePath(stored)).absolutePath());
        auto dlg = makeDlg(1);
        QCOMPARE(dlg->importEdit()->text(), QFileInfo(m_appDir->filePath(stored)).absolutePath() + QLatin1Char('/'));
        dlg->importButton()->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Please select the configuration file.")});
        QVERIFY(m_promptTitles.isEmpty());
        QVERIFY(dlg->result() != int(QDialog::Accepted));
    }
}

void TestMtnmaintainDlg::promptRefusesEmptyPasswordAndCancelClears()
{
    // The test clicks the prompt's buttons itself and never calls exec(), so the hook from init()
    // is not wanted here.
    CPasswordDlg::setExecHook({});
    CPasswordDlg prompt(nullptr);
    CVXLineEdit *edit = prompt.passwordEdit();
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->maxLength(), 16);
    QCOMPARE(edit->toolTip(), QStringLiteral("1~16 characters."));
    QVERIFY(edit->eyeButton());
    QCOMPARE(prompt.tipLabel()->text(), QStringLiteral("The password cannot be empty."));
    QVERIFY(prompt.tipLabel()->isHidden());

    // OK on an empty field shows the tip and leaves the prompt unaccepted, so an operation can't
    // go on without a password.
    prompt.okButton()->click();
    QVERIFY(!prompt.tipLabel()->isHidden());
    QVERIFY(prompt.result() != int(QDialog::Accepted));

    // Blanks count as part of the password and must come back untouched. Trimming them would
    // produce a password other than the one typed.
    edit->setText(QStringLiteral(" a b "));
    prompt.okButton()->click();
    QCOMPARE(prompt.result(), int(QDialog::Accepted));
    QCOMPARE(prompt.getPassword(), QStringLiteral(" a b "));
    // OK leaves the tip as it was; only Cancel hides it and clears the field.
    QVERIFY(!prompt.tipLabel()->isHidden());

    // Cancel works even after an accepted OK: it turns the result to Rejected and wipes the
    // password, so the next opening starts empty.
    prompt.cancelButton()->click();
    QCOMPARE(prompt.result(), int(QDialog::Rejected));
    QVERIFY(prompt.getPassword().isEmpty());
    QVERIFY(prompt.tipLabel()->isHidden());
}

void TestMtnmaintainDlg::refusedRestartKeepsThePasswordForTheNextPrompt()
{
    auto dlg = makeDlg(1);
    m_fileAnswer = touchFile(QStringLiteral("backup"));
    dlg->fileBrowseButton()->click();

    // The password is asked for before the restart. Declining the restart ends the import, but the
    // prompt itself was accepted and not cancelled, so its text stays for the next try.
    m_nQueryAnswer = 0;
    m_promptAnswers.append({true, true, QStringLiteral("first")});
    dlg->importButton()->click();
    QVERIFY(dlg->result() != int(QDialog::Accepted));

    // Second try: the prompt opens with the earlier password; OK as it stands.
    m_nQueryAnswer = 1;
    m_promptAnswers.append({true, false, QString()});
    dlg->importButton()->click();
    // The first prompt opened empty and the second one with "first", which shows that both imports
    // use the same prompt object.
    QCOMPARE(m_promptTextsSeen, (QStringList{QString(), QStringLiteral("first")}));
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(dlg->getMtnInfo().m_strPassword, QStringLiteral("first"));
    QVERIFY(dlg->getMtnInfo().m_bPswdFlag);
}

void TestMtnmaintainDlg::encryptingPasswordIsTypedTwice()
{
    auto dlg = makeDlg(1, m_appDir->path());
    // A typo in the confirmation: nothing is exported, the prompt says why.
    m_promptAnswers.append({true, true, QStringLiteral("Site#2026"), true, QStringLiteral("Site#2062")});
    dlg->exportButton()->click();
    QVERIFY(dlg->result() != int(QDialog::Accepted));
    QCOMPARE(m_promptTitles, QStringList{QStringLiteral("Encrypt File")});
    QCOMPARE(m_promptTips, QStringList{QStringLiteral("The passwords do not match.")});
    // Only the confirmation has to be typed again; a stale one left in the field would have to be
    // deleted first.
    QVERIFY(dlg->passwordDlg()->confirmEdit()->text().isEmpty());

    // Typed alike twice: the export goes out with it.
    m_promptAnswers.append({true, true, QStringLiteral("Site#2026"), true, QStringLiteral("Site#2026")});
    dlg->exportButton()->click();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(dlg->getMtnInfo().m_strPassword, QStringLiteral("Site#2026"));
    QVERIFY(dlg->getMtnInfo().m_bPswdFlag);

    // Decrypting asks once: the file's password is only tried, never set.
    m_fileAnswer = touchFile(QStringLiteral("backup.enc"));
    dlg->fileBrowseButton()->click();
    m_promptAnswers.append({true, true, QStringLiteral("Site#2026")});
    dlg->importButton()->click();
    // One entry for each answered prompt: both exports asked twice, the import once. The same
    // prompt therefore has to leave its confirm mode when it changes from encrypting to
    // decrypting.
    QCOMPARE(m_promptConfirms, (QList<bool>{true, true, false}));
    QCOMPARE(dlg->getMtnInfo().m_nOperateType, 2);
}

// The dialog keeps one prompt for its whole life, so a tip shown for one mistake could still stand
// there at the next opening. The three prompts here are a refused export, a good export and an
// import.
void TestMtnmaintainDlg::promptOpensWithoutTheLastTip()
{
    auto dlg = makeDlg(1, m_appDir->path());
    // Export: a typo in the confirmation, then the password typed alike twice.
    m_promptAnswers.append({true, true, QStringLiteral("Site#2026"), true, QStringLiteral("Site#2062")});
    dlg->exportButton()->click();
    m_promptAnswers.append({true, true, QStringLiteral("Site#2026"), true, QStringLiteral("Site#2026")});
    dlg->exportButton()->click();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // Later, decrypting a file.
    m_fileAnswer = touchFile(QStringLiteral("backup.enc"));
    dlg->fileBrowseButton()->click();
    m_promptAnswers.append({true, true, QStringLiteral("Site#2026")});
    dlg->importButton()->click();
    QCOMPARE(m_promptTitles, (QStringList{QStringLiteral("Encrypt File"), QStringLiteral("Encrypt File"),
                                          QStringLiteral("Decrypt File")}));
    // The tip was said for the typo; every prompt opens without a tip.
    QCOMPARE(m_promptTips.first(), QStringLiteral("The passwords do not match."));
    QCOMPARE(m_promptTipsAtOpen, (QStringList{QString(), QString(), QString()}));
    // An empty answer still gets its tip.
    dlg->passwordDlg()->passwordEdit()->clear();
    dlg->passwordDlg()->okButton()->click();
    QVERIFY(!dlg->passwordDlg()->tipLabel()->isHidden());
    QCOMPARE(dlg->passwordDlg()->tipLabel()->text(), QStringLiteral("The password cannot be empty."));
}

void TestMtnmaintainDlg::browseRemembersFoldersAtOnce()
{
    const QString root = m_appDir->path();
    {
        auto dlg = makeDlg(101);
        // Each path is saved by the Browse click itself. No operation is run in this test, yet the
        // setting is already there when click() returns.
        m_fileAnswer = root + QStringLiteral("diagOut");
        dlg->diagnosisBrowseButton()->click();
        QCOMPARE(m_fileCaptions.last(), QStringLiteral("Export Diagnosis Info"));
        QCOMPARE(getCfgValue(QStringLiteral("DiagnosisInfoStoragePath")).toString(), m_fileAnswer);
        QCOMPARE(dlg->diagnosisEdit()->text(), m_fileAnswer);

        m_fileAnswer = root + QStringLiteral("cfgOut");
        dlg->exportBrowseButton()->click();
        QCOMPARE(m_fileCaptions.last(), QStringLiteral("Export Device Config"));
        QCOMPARE(getCfgValue(QStringLiteral("ExportConfigPath")).toString(), m_fileAnswer);

        // For the import the setting holds the whole file path, while importPath() gives only its
        // folder with a closing slash. The other two settings hold folders.
        m_fileAnswer = touchFile(QStringLiteral("in/nvr.xml"));
        dlg->fileBrowseButton()->click();
        QCOMPARE(m_fileCaptions.last(), QStringLiteral("Select Configuration File"));
        QCOMPARE(getCfgValue(QStringLiteral("ImportConfigPath")).toString(), m_fileAnswer);
        QCOMPARE(dlg->importEdit()->text(), m_fileAnswer);
        QCOMPARE(dlg->importPath(), root + QStringLiteral("in/"));

        // Cancelled Browse changes nothing.
        m_fileAnswer.clear();
        const QString before = settingsText();
        dlg->diagnosisBrowseButton()->click();
        dlg->exportBrowseButton()->click();
        dlg->fileBrowseButton()->click();
        QCOMPARE(settingsText(), before);
        QCOMPARE(dlg->diagnosisEdit()->text(), root + QStringLiteral("diagOut"));
        QCOMPARE(dlg->importEdit()->text(), root + QStringLiteral("in/nvr.xml"));
        // The dialog is dropped without choosing: the folders stay remembered.
    }
    // The first dialog is gone by now, so these paths can only come from the settings. They win
    // over the defaults, which count only where nothing is remembered.
    auto next = makeDlg(101, QStringLiteral("/defExport"), QStringLiteral("/defImport"), QStringLiteral("/defDiag"));
    QCOMPARE(next->diagnosisEdit()->text(), root + QStringLiteral("diagOut"));
    QCOMPARE(next->exportEdit()->text(), root + QStringLiteral("cfgOut"));
    QCOMPARE(next->importEdit()->text(), root + QStringLiteral("in/nvr.xml"));
}

void TestMtnmaintainDlg::startsFromRememberedFoldersAndDefaults()
{
    // Nothing remembered: the diagnosis and export fields show the defaults, the import field stays
    // empty and its default only starts Browse.
    auto dlg = makeDlg(1, QStringLiteral("/defExport"), QStringLiteral("/defImport/"), QStringLiteral("/defDiag"));
    QCOMPARE(dlg->diagnosisEdit()->text(), QStringLiteral("/defDiag"));
    QCOMPARE(dlg->exportEdit()->text(), QStringLiteral("/defExport"));
    QVERIFY(dlg->importEdit()->text().isEmpty());
    // The field takes no focus by click or Tab, so a path gets into it through Browse and not by
    // typing.
    QCOMPARE(dlg->importEdit()->focusPolicy(), Qt::NoFocus);
    // m_fileAnswer is still empty, so this Browse counts as cancelled and serves only to record
    // where the chooser would have opened.
    dlg->fileBrowseButton()->click();
    QCOMPARE(m_fileStarts.last(), QStringLiteral("/defImport/"));

    // A remembered file that still exists is shown whole.
    const QString kept = touchFile(QStringLiteral("keep/cam.tgz"));
    setCfgValue(QStringLiteral("ImportConfigPath"), kept);
    auto second = makeDlg(1, QString(), QStringLiteral("/defImport/"), QString());
    QCOMPARE(second->importEdit()->text(), kept);
    // Only the import path was stored, and the default for the diagnosis folder is empty this
    // time, so the field has nothing to show.
    QVERIFY(second->diagnosisEdit()->text().isEmpty());
}

// If the remembered file has the extension the device type itself uses, the chooser starts in its
// folder: "d/a.tgz" becomes "d/" for type 3. With another extension the full path is kept, as for
// "d/a.xml" with type 1. Only the two camera rows expect files without an extension to be listed.
void TestMtnmaintainDlg::fileBrowseFollowsTheDeviceType_data()
{
    QTest::addColumn<qlonglong>("devType");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<bool>("extensionlessListed");

    QTest::newRow("camera, tgz remembered") << 3LL << "d/a.tgz"
                                            << "d/" << true;
    QTest::newRow("camera, xml remembered is kept") << 1LL << "d/a.xml"
                                                    << "d/a.xml" << true;
    QTest::newRow("NVR, xml remembered") << 102LL << "d/a.xml"
                                         << "d/" << false;
    QTest::newRow("decoder, tgz remembered is kept") << 201LL << "d/a.tgz"
                                                     << "d/a.tgz" << false;
}

void TestMtnmaintainDlg::fileBrowseFollowsTheDeviceType()
{
    QFETCH(qlonglong, devType);
    QFETCH(QString, stored);
    QFETCH(QString, expectedStart);
    QFETCH(bool, extensionlessListed);

    // Stored before the dialog is made, because the dialog already shows the remembered path when
    // makeDlg() returns. The file really exists, as a missing one would leave only its folder.
    setCfgValue(QStringLiteral("ImportConfigPath"), touchFile(stored));
    auto dlg = makeDlg(devType);
    dlg->fileBrowseButton()->click();
    QCOMPARE(m_fileStarts.last(), m_appDir->filePath(expectedStart));

    // The name patterns of every filter entry; an encrypted export ("cam_backup") must be listed for
    // devices that write one.
    QStringList patterns;
    // Captures what stands between the parentheses of each filter entry; the blanks then split it
    // into patterns, so "(*.tgz *.enc)" gives "*.tgz" and "*.enc".
    const QRegularExpression entry(QStringLiteral("\\(([^)]*)\\)"));
    auto it = entry.globalMatch(m_fileFilters.last());
    while (it.hasNext())
        patterns += it.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY(!patterns.isEmpty());
    // QDir::match() is true if any one of the patterns fits, so these checks tell whether some
    // entry of the chooser lists the file, not which one.
    QCOMPARE(QDir::match(patterns, QStringLiteral("cam_backup")), extensionlessListed);
    QCOMPARE(QDir::match(patterns, QStringLiteral("CAM-1_127.0.1.10_config.enc")), extensionlessListed);
    // Whatever else is listed, the type's own plain format must be: ".tgz" for types up to 6,
    // ".xml" for the recorder and decoder rows.
    QVERIFY(QDir::match(patterns, devType <= 6 ? QStringLiteral("c.tgz") : QStringLiteral("c.xml")));
}

void TestMtnmaintainDlg::importChooserOpensOnTheExports()
{
    // Nothing imported before: the chooser starts where the exports went, and its first entry lists
    // plain and encrypted exports alike.
    const QString exports = m_appDir->filePath(QStringLiteral("exports/"));
    auto dlg = makeDlg(1, exports);
    // Cancelled, because no answer is set; only the starting folder and the filters are recorded.
    // Nothing is stored for the import, so the export folder is used as the start.
    dlg->fileBrowseButton()->click();
    QCOMPARE(m_fileStarts.last(), exports);
    // Entries are separated by ";;", and the first is the one a chooser opens with. Both ".tgz"
    // and ".enc" must be in it, so that the user need not change the filter to see an encrypted
    // export.
    const QString first = m_fileFilters.last().section(QStringLiteral(";;"), 0, 0);
    const QRegularExpression entry(QStringLiteral("\\(([^)]*)\\)"));
    const QStringList patterns = entry.match(first).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY(QDir::match(patterns, QStringLiteral("CAM-1_127.0.1.10_config.tgz")));
    QVERIFY(QDir::match(patterns, QStringLiteral("CAM-1_127.0.1.10_config.enc")));

    // An import chosen before is where the next one starts.
    m_fileAnswer = touchFile(QStringLiteral("imports/cam.tgz"));
    // Two clicks are needed: the first chooses the file, the second shows where the chooser opens
    // after that choice.
    dlg->fileBrowseButton()->click();
    dlg->fileBrowseButton()->click();
    QCOMPARE(m_fileStarts.last(), m_appDir->filePath(QStringLiteral("imports/")));
}

void TestMtnmaintainDlg::rendersTheForms()
{
    const QString root = m_appDir->path();
    auto dlg =
        makeDlg(1, QStringLiteral("/home/installer/exports"), QString(), QStringLiteral("/home/installer/diagnosis"));
    m_fileAnswer = touchFile(QStringLiteral("configs/camera_config.tgz"));
    dlg->fileBrowseButton()->click();
    dlg->setWindowTitle(QStringLiteral("Maintenance (127.0.1.10)"));
    dlg->show();
    // The window has to be on screen before it is grabbed, so that its final size and layout are
    // in the image.
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(dlg->titleBar()->findChild<QLabel *>() != nullptr, true);
    const QImage form = dlg->grab().toImage();
    QCOMPARE(form.size(), QSize(560, 300));
    form.save(QStringLiteral("/tmp/mtn_maintain_dlg.png"));
    // Looks at one pixel in the middle, five rows above the bottom edge: x 280, y 295 in the 560
    // by 300 form. It must be plain white, so the form paints its own background down there.
    QCOMPARE(QColor(form.pixel(form.width() / 2, form.height() - 5)), QColor(Qt::white));

    CPasswordDlg *prompt = dlg->passwordDlg();
    prompt->setWindowTitle(QStringLiteral("Encrypt File"));
    // Shown directly and not through exec(), so the hook does not answer it and it stays open to
    // be grabbed.
    prompt->show();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    // OK on the empty field brings up the tip, so the saved picture shows the prompt together with
    // its tip.
    prompt->okButton()->click();
    const QImage promptImage = prompt->grab().toImage();
    QCOMPARE(promptImage.size(), QSize(380, 200));
    promptImage.save(QStringLiteral("/tmp/mtn_password_dlg.png"));
    prompt->passwordEdit()->setText(QStringLiteral("secret"));
    prompt->cancelButton()->click();
}

QTEST_MAIN(TestMtnmaintainDlg)
#include "tst_mtnmaintaindlg.moc"
