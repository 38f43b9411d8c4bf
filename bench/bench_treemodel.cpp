// Check-box tree at recorder scale: checking and unchecking a recorder with thousands of channels,
// filtering, the checked-name queries and lookups by name. Each should stay well inside one 16 ms
// frame, however many channels the tree holds.

#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {
// The model takes the view's address, so view is declared first; members are destroyed in reverse,
// the model before the view.
struct Tree
{
    TreeViewEx view;
    TreeModel model{&view, true};

    Tree(int recorders, int channels)
    {
        view.setModel(&model);
        // One item is refilled for each addItem call; channels hang under the pointer addItem
        // returns, not under this template.
        TreeItem tmpl;
        for (int r = 0; r < recorders; ++r) {
            tmpl.setData(CTreeItemBean(QString("nvr%1").arg(r), QString("NVR %1").arg(r), 0));
            TreeItem *nvr = model.addItem(tmpl);
            for (int c = 0; c < channels; ++c) {
                // The first string is unique in the whole tree, such as nvr2-ch5, and is what
                // lookups use; the second, Channel 5, repeats under each recorder.
                tmpl.setData(CTreeItemBean(QString("nvr%1-ch%2").arg(r).arg(c), QString("Channel %1").arg(c), 1));
                model.addItem(tmpl, nvr);
            }
        }
        model.refreshModel();
    }
};

void checkWholeRecorder(benchmark::State &state)
{
    // Built before the timed loop, so filling the tree does not count.
    Tree tree(1, int(state.range(0)));
    const QModelIndex nvr = tree.model.index(0, 0);
    bool on = true;
    for (auto _ : state) {
        // The value alternates so that no two successive passes set the same state.
        tree.model.setData(nvr, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        on = !on;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(checkWholeRecorder)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void toggleOneChannel(benchmark::State &state)
{
    Tree tree(1, int(state.range(0)));
    const QModelIndex nvr = tree.model.index(0, 0);
    // With the recorder checked and on starting as false, the first timed pass unchecks a channel
    // of a checked recorder.
    tree.model.setData(nvr, Qt::Checked, Qt::CheckStateRole);
    const QModelIndex channel = tree.model.index(int(state.range(0)) / 2, 0, nvr);
    bool on = false;
    for (auto _ : state) {
        tree.model.setData(channel, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        // Reading the recorder's state inside the loop also counts any work the model puts off
        // until the state is asked for.
        benchmark::DoNotOptimize(tree.model.data(nvr, Qt::CheckStateRole));
        on = !on;
    }
}
BENCHMARK(toggleOneChannel)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void checkedNameQueries(benchmark::State &state)
{
    // The argument is the total number of channels: 4096 makes 64 recorders of 64. Use multiples
    // of 64, as the division drops a remainder.
    Tree tree(int(state.range(0)) / 64, 64);
    for (int r = 0; r < tree.model.rowCount(); ++r) {
        tree.model.setData(tree.model.index(r, 0), Qt::Checked, Qt::CheckStateRole);
    }
    for (auto _ : state) {
        // Fresh lists on each pass keep names from piling up across iterations.
        QStringList channels;
        QStringList parents;
        tree.model.getCheckedChannelNames(channels);
        tree.model.getCheckedParentNames(parents);
        benchmark::DoNotOptimize(channels.size() + parents.size());
    }
}
BENCHMARK(checkedNameQueries)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

void lookupEveryChannel(benchmark::State &state)
{
    const int recorders = int(state.range(0)) / 64;
    Tree tree(recorders, 64);
    for (auto _ : state) {
        int found = 0;
        for (int r = 0; r < recorders; ++r) {
            TreeItem *nvr = tree.model.findTopItem(QString("nvr%1").arg(r));
            for (int c = 0; c < 64; ++c) {
                // Building the names is part of the measured time, along with the lookups.
                const QString name = QString("nvr%1-ch%2").arg(r).arg(c);
                found += tree.model.findChildItem(name, nvr) != nullptr;
                found += tree.model.isChildChecked(QString("nvr%1").arg(r), name);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    // One item is one channel, which stands for a findChildItem and an isChildChecked call.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(lookupEveryChannel)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

void filterTree(benchmark::State &state)
{
    Tree tree(int(state.range(0)) / 64, 64);
    bool narrow = true;
    for (auto _ : state) {
        // Passes alternate between setting and clearing the filter, so the reported time averages
        // the two. Channels run from 0 to 63, so apart from case only Channel 7 contains this
        // text.
        tree.model.setFilterText(narrow ? QStringLiteral("channel 7") : QString());
        narrow = !narrow;
    }
}
BENCHMARK(filterTree)->Arg(4096)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Overrides any platform set in the environment, and has to come before QApplication reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs after QApplication exists, because each benchmark creates a view, and widgets need the
    // application object.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
