// Recorder channels of the stand-in SDK: binding a camera to a free channel and freeing channels again.
// A recorder keeps its channels for the life of the process, so later channel lists, device information
// and live views see what was added or deleted.

#include "orvexsdk.h"
#include "sim_state.h"

#include <arpa/inet.h>
#include <cstring>

using namespace orvexsim;

namespace {

bool isRecorder(const SimDevice &dev)
{
    return dev.type >= 101 && dev.type <= 103;
}

// A text field that must end inside its room; false for one that runs to the end of its field.
bool boundedText(const uint8_t *field, size_t room, QString *out, bool utf8)
{
    const char *p = reinterpret_cast<const char *>(field);
    const size_t n = strnlen(p, room);
    if (n == room)
        return false;
    *out = utf8 ? QString::fromUtf8(p, int(n)) : QString::fromLocal8Bit(p, int(n));
    return true;
}

struct AddRequest
{
    QString ip;
    int32_t port = 0;
    QString user;
    QString password;
    int32_t protocol = 0;
};

bool parseAddRequest(const uint8_t *p, AddRequest *req)
{
    if (!boundedText(p + ORVEX_ADD_CHANNEL_OFF_IP, ORVEX_ADD_CHANNEL_IP_LEN, &req->ip, false) ||
        !boundedText(p + ORVEX_ADD_CHANNEL_OFF_USER, ORVEX_ADD_CHANNEL_USER_LEN, &req->user, true) ||
        !boundedText(p + ORVEX_ADD_CHANNEL_OFF_PASSWORD, ORVEX_ADD_CHANNEL_PASSWORD_LEN, &req->password, true))
        return false;
    req->port = getInt32(p + ORVEX_ADD_CHANNEL_OFF_PORT);
    req->protocol = getInt32(p + ORVEX_ADD_CHANNEL_OFF_PROTOCOL);
    in_addr address{};
    return inet_pton(AF_INET, req->ip.toLatin1().constData(), &address) == 1 && req->port >= 1 && req->port <= 65535 &&
           req->protocol > 0;
}

// The camera answers the recorder when it is in the fleet at that address and port, reachable, and takes
// the user name and password the recorder was given.
const SimDevice *answeringCamera(const SimState &s, const AddRequest &req)
{
    const int index = s.fleet.find(req.ip, req.port);
    if (index < 0)
        return nullptr;
    const SimDevice &cam = s.fleet.devices.at(index);
    if (cam.unreachable() || cam.faults.timeout || cam.faults.wrongPassword || cam.user != req.user ||
        cam.password != req.password)
        return nullptr;
    return &cam;
}

} // namespace

ORVEX_RESULT ORVEX_AddVideoChannel(ORVEX_HANDLE handle, const void *request, void *result)
{
    if (!request || !result)
        return failCall(ORVEX_ERR_INVALID_PARAM);
    const auto *p = static_cast<const uint8_t *>(request);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &nvr = s.fleet.devices[index];
        if (nvr.faults.failCalls.contains(QStringLiteral("ORVEX_AddVideoChannel"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        if (!isRecorder(nvr)) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        AddRequest req;
        if (!parseAddRequest(p, &req)) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        SimChannel *free = nullptr;
        for (SimChannel &ch : nvr.channels) {
            // A recorder refuses a camera it already records.
            if (ch.bound && ch.type != 1 && ch.address == req.ip && ch.port == req.port) {
                error = ORVEX_ERR_COMMAND_FAILED;
                return false;
            }
            if (!free && !ch.bound && ch.type != 1)
                free = &ch;
        }
        if (!free) {
            error = ORVEX_ERR_NO_RESOURCE;
            return false;
        }
        const SimDevice *cam = answeringCamera(s, req);
        free->bound = true;
        free->address = req.ip;
        free->port = req.port;
        free->accessType = req.protocol;
        free->online = cam != nullptr;
        free->name = cam ? cam->name : QStringLiteral("IPCamera %1").arg(free->id, 2, 10, QLatin1Char('0'));
        if (cam) {
            free->model = cam->model;
            free->serial = cam->serial;
            free->version = cam->version;
        }
        auto *out = static_cast<uint8_t *>(result);
        std::memset(out, 0, ORVEX_CHANNEL_LIST_SIZE);
        putInt32(out + ORVEX_CHANNEL_LIST_OFF_COUNT, 1);
        putInt32(out + ORVEX_CHANNEL_LIST_OFF_IDS, free->id);
        return true;
    });
}

ORVEX_RESULT ORVEX_DeleteVideoChannel(ORVEX_HANDLE handle, const void *request)
{
    if (!request)
        return failCall(ORVEX_ERR_INVALID_PARAM);
    const auto *p = static_cast<const uint8_t *>(request);
    return runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        SimDevice &nvr = s.fleet.devices[index];
        if (nvr.faults.failCalls.contains(QStringLiteral("ORVEX_DeleteVideoChannel"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        if (!isRecorder(nvr)) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        const int32_t count = getInt32(p + ORVEX_CHANNEL_LIST_OFF_COUNT);
        if (count < 1 || count > ORVEX_CHANNEL_LIST_MAX_IDS) {
            error = ORVEX_ERR_INVALID_PARAM;
            return false;
        }
        // Every channel is checked before any is freed: a refused request changes nothing.
        QVector<SimChannel *> targets;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = getInt32(p + ORVEX_CHANNEL_LIST_OFF_IDS + size_t(i) * sizeof(int32_t));
            SimChannel *found = nullptr;
            for (SimChannel &ch : nvr.channels) {
                if (ch.id == id)
                    found = &ch;
            }
            if (!found || !found->bound) {
                error = ORVEX_ERR_INVALID_PARAM;
                return false;
            }
            if (found->type == 1) {
                error = ORVEX_ERR_COMMAND_FAILED;
                return false;
            }
            targets.append(found);
        }
        for (SimChannel *ch : targets) {
            ch->bound = false;
            ch->online = true;
            ch->address.clear();
            ch->port = 0;
            ch->accessType = 0;
            ch->name = QStringLiteral("Camera %1").arg(ch->id);
        }
        return true;
    });
}
