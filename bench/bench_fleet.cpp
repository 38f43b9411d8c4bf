// Scale of the stand-in device SDK: loading a generated fleet of 10,000 devices (target: well under
// a second), a full automatic search of it, and logins against it.

#include "orvexsdk.h"
#include "orvexsim.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

std::string generatedFleet(int count)
{
    return R"({"defaults": {"password": "123456"}, "generate": [{"count": )" + std::to_string(count - 100) +
           R"(, "firstIp": "127.8.0.1", "offlineEvery": 50},
             {"count": 100, "firstIp": "127.9.0.1", "type": 101, "channels": 16}]})";
}

void BM_LoadGeneratedFleet(benchmark::State &state)
{
    const std::string json = generatedFleet(int(state.range(0)));
    for (auto _ : state) {
        const ORVEX_RESULT ok = ORVEX_Sim_LoadFleetJson(json.data(), INT32(json.size()));
        benchmark::DoNotOptimize(ok);
        // The count is compared too, so a load that reports success with a different number of
        // devices still fails the run.
        if (!ok || ORVEX_Sim_DeviceCount() != state.range(0))
            state.SkipWithError("fleet not loaded");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadGeneratedFleet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Atomic because the search loop polls it while the callback counts.
std::atomic<int> g_answers{0};

void countAnswer(void *, void *)
{
    ++g_answers;
}

void BM_AutomaticSearch(benchmark::State &state)
{
    const std::string json = generatedFleet(10000);
    ORVEX_Sim_LoadFleetJson(json.data(), INT32(json.size()));
    ORVEX_SetDiscoveryCallBack(&countAnswer, nullptr);
    for (auto _ : state) {
        // Reset before the search starts; the previous round's total would otherwise end the wait
        // at once.
        g_answers = 0;
        // For 10000 devices the wait ends at 9900 - 198 + 100 = 9802 answers.
        ORVEX_Discovery("0.0.0.0", "0.0.0.0");
        // 1 in 50 generated cameras is offline and does not answer.
        while (g_answers.load() < 9900 - 9900 / 50 + 100)
            ;
    }
    ORVEX_SetDiscoveryCallBack(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * g_answers.load());
}
BENCHMARK(BM_AutomaticSearch)->Unit(benchmark::kMillisecond);

void BM_LoginLogout(benchmark::State &state)
{
    const std::string json = generatedFleet(10000);
    ORVEX_Sim_LoadFleetJson(json.data(), INT32(json.size()));
    // Fields sit at byte offsets; the zero fill ends the strings, and memcpy stores the port
    // without relying on alignment.
    char record[ORVEX_LOGIN_INFO_SIZE] = {};
    // An address in the second group, which has no offline devices.
    std::strcpy(record + ORVEX_LOGIN_OFF_IP, "127.9.0.7");
    const int32_t port = 80;
    std::memcpy(record + ORVEX_LOGIN_OFF_PORT, &port, 4);
    std::strcpy(record + ORVEX_LOGIN_OFF_USER, "admin");
    std::strcpy(record + ORVEX_LOGIN_OFF_PASSWORD, "123456");
    for (auto _ : state) {
        char out[ORVEX_LOGIN_DEVICE_INFO_SIZE] = {};
        ORVEX_HANDLE h = ORVEX_Login_V30(record, out);
        if (!h)
            state.SkipWithError("login failed");
        ORVEX_Logout(h);
    }
}
BENCHMARK(BM_LoginLogout)->ThreadRange(1, 8);

} // namespace

BENCHMARK_MAIN();
