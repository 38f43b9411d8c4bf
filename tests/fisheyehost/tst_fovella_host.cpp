// A host outside the program: this test does not link libfovella (its area links no library). It copies the
// built library into a folder of its own, loads it from there by path, reads the soname and RUNPATH from its
// dynamic section, and dewarps frames through it. The sanitizer runtime the library needs is already in this
// instrumented program, so no preloading is needed.

#include "../fisheye/fisheye_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

using namespace fisheye;

namespace {

struct Api
{
    decltype(&DWR_Undistort_InterfaceInit) init = nullptr;
    decltype(&DWR_Undistort_InterfaceWork) work = nullptr;
    decltype(&DWR_Undistort_InterfaceDestroy) destroy = nullptr;
    decltype(&DWR_Undistort_GetVersion) version = nullptr;
};

// The built library: tests/<name> and fisheye/libfovella.so.1 lie side by side in the build folder.
QString builtLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../fisheye/libfovella.so.1");
}

// The string-valued entries of a loaded object's dynamic section.
QMap<int64_t, QByteArray> dynamicStrings(void *handle)
{
    QMap<int64_t, QByteArray> found;
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return found;
    const char *strings = nullptr;
    for (const ElfW(Dyn) *d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_STRTAB)
            strings = reinterpret_cast<const char *>(d->d_un.d_ptr < map->l_addr ? d->d_un.d_ptr + map->l_addr
                                                                                 : d->d_un.d_ptr);
    for (const ElfW(Dyn) *d = map->l_ld; strings && d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_SONAME || d->d_tag == DT_RUNPATH || d->d_tag == DT_RPATH)
            found.insert(d->d_tag, QByteArray(strings + d->d_un.d_val));
    return found;
}

} // namespace

class TestFovellaHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void carriesItsSonameAndRunpath();
    void exportsTheInterfaceOnly();
    void dewarpsThroughTheLoadedCopy();

private:
    QTemporaryDir m_dir;
    void *m_lib = nullptr;
    Api m_api;
};

void TestFovellaHost::initTestCase()
{
    QVERIFY2(QFile::exists(builtLibrary()), qPrintable(builtLibrary()));
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("host/lib"))));
    const QString copy = m_dir.filePath(QStringLiteral("host/lib/libfovella.so.1"));
    QVERIFY(QFile::copy(builtLibrary(), copy));
    m_lib = dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_lib, dlerror());
    m_api.init = reinterpret_cast<decltype(m_api.init)>(dlsym(m_lib, "DWR_Undistort_InterfaceInit"));
    m_api.work = reinterpret_cast<decltype(m_api.work)>(dlsym(m_lib, "DWR_Undistort_InterfaceWork"));
    m_api.destroy = reinterpret_cast<decltype(m_api.destroy)>(dlsym(m_lib, "DWR_Undistort_InterfaceDestroy"));
    m_api.version = reinterpret_cast<decltype(m_api.version)>(dlsym(m_lib, "DWR_Undistort_GetVersion"));
    QVERIFY(m_api.init && m_api.work && m_api.destroy && m_api.version);
    // Loaded from the copy, not from the build folder.
    Dl_info info{};
    QVERIFY(dladdr(reinterpret_cast<void *>(m_api.init), &info) != 0);
    QCOMPARE(QString::fromLocal8Bit(info.dli_fname), copy);
}

void TestFovellaHost::cleanupTestCase()
{
    if (m_lib)
        dlclose(m_lib);
}

void TestFovellaHost::carriesItsSonameAndRunpath()
{
    const QMap<int64_t, QByteArray> entries = dynamicStrings(m_lib);
    QCOMPARE(entries.value(DT_SONAME), QByteArray("libfovella.so.1"));
    QCOMPARE(entries.value(DT_RUNPATH), QByteArray("$ORIGIN"));
    QVERIFY(!entries.contains(DT_RPATH));
}

void TestFovellaHost::exportsTheInterfaceOnly()
{
    for (const char *name : {"UD_fill_image", "UD_correct_work", "UD_ptz_fill_thread", "Thread_find_angle",
                             "DEF1_mm_max_epi32", "aucColorY"})
        QVERIFY2(dlsym(m_lib, name) != nullptr, name);
    for (const char *name : {"ud_accel_compose", "ud_pool_create", "ud_report_location"})
        QVERIFY2(dlsym(m_lib, name) == nullptr, name);
    char version[20] = {};
    QCOMPARE(m_api.version(version), DWR_STATUS_OK);
    QCOMPARE(int(std::strlen(version)), DWR_VERSION_LENGTH);
}

void TestFovellaHost::dewarpsThroughTheLoadedCopy()
{
    Frame frame = makeFrame(640, 480, 640, 320, 240, 220);
    HitScript hits;
    const tagDwrUDInitParamSt params = initParams(frame, &hits);
    tagDwrUDParamSt *h = nullptr;
    QCOMPARE(m_api.init(&params, &h), DWR_STATUS_OK);
    QVERIFY(h);
    for (uint32_t mode : {2u, 8u, 12u}) {
        Step s;
        s.mode = mode;
        s.command = DWR_PTZ_LEFT_UP;
        s.hSpeed = 3;
        s.vSpeed = 2;
        tagDwrUDResultSt r{};
        tagDwrUDFrameSt record = frameRecord(frame, s);
        QCOMPARE(m_api.work(h, &record, &r), DWR_STATUS_OK);
        QVERIFY(r.uiWidth > 0 && r.uiHeight > 0);
        QCOMPARE(hits.calls, int(mode == 2 ? 1 : mode == 8 ? 2 : 3));
        // Mode 8's middle cell is the fisheye circle: its centre shows the frame's centre.
        if (mode == 8) {
            const tagDwrWindowSt &view = r.stWindows.astWindow[8];
            const int row = int(view.uiHeight) / 2 + 1, col = int(view.uiWidth) / 2 + 1;
            QCOMPARE(int(view.pucY[size_t(row) * view.uiPitch + col]),
                     int(frame.y[size_t(frame.cy + 1) * frame.pitch + frame.cx + 1]));
        }
    }
    QCOMPARE(m_api.destroy(h), DWR_STATUS_OK);
}

QTEST_GUILESS_MAIN(TestFovellaHost)
#include "tst_fovella_host.moc"
