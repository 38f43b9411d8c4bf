// The replay driver of the fuzz targets in the ordinary build: runs the target once over every file
// of the saved corpus folders given on the command line (its own corpus when none is given), so CI
// checks in seconds that no input that ever mattered crashes a reader again. The open-ended search
// runs with libFuzzer (scripts/fuzz).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList corpora;
    for (int i = 1; i < argc; ++i)
        corpora << QString::fromLocal8Bit(argv[i]);
    if (corpora.isEmpty())
        corpora << QStringLiteral(VANTIX_FUZZ_CORPUS);
    int replayed = 0;
    for (const QString &corpus : qAsConst(corpora)) {
        QFileInfoList inputs;
        const QFileInfo arg(corpus);
        if (arg.isDir())
            inputs = QDir(arg.filePath()).entryInfoList(QDir::Files, QDir::Name);
        else
            inputs << arg;
        for (const QFileInfo &input : inputs) {
            QFile file(input.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(input.filePath()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    // A corpus that went missing would otherwise pass without testing anything.
    return replayed > 0 ? 0 : 1;
}
