#pragma once
// PomvexServer::SocketEndpoint: the game server's web-socket endpoint "/ws/api/pomvexmerge" on the
// HTTP port. It speaks the game's envelope: it answers control-parameter requests, keep-alives and
// time synchronisation (with the server clock, offset included), acknowledges every message of a
// type that needs an acknowledgement and then replies with that type's payload, pushes on demand,
// and records every upgrade and frame. A message sent again under a client id already seen is
// acknowledged again and gets the first reply again, with no new side effect (no script is used up).
//
// Faults for tests: refuse upgrades (HTTP 403), accept the TCP connection and never finish the
// upgrade, close a connection after a chosen frame (on receipt, after its acknowledgement, after its
// reply), drop the acknowledgements of one type, ignore the messages of one type, go silent, delay the time-sync answer, answer with
// scripted errors, send junk frames. Frames it cannot read (not JSON, not an object, binary, huge)
// are recorded and ignored. Echo mode sends every frame back as it came and nothing else.
//
// Threads: every member may be called from any thread; the server's I/O thread runs the sessions.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/RecordLimits.h"
#include "server/RecordRing.h"
#include "server/RecordedRequest.h"
#include "server/SeenMessages.h"
#include "server/SocketLimits.h"

namespace PomvexServer {

class SocketSession;

enum class UpgradeFault { None, Refused, Stalled };

// One upgrade request as received.
struct RecordedUpgrade {
    int index = 0; // from 0, counting refused and stalled ones
    std::string target;
    std::vector<NameValue> query; // in order, form-decoded
    std::vector<NameValue> headers;
    std::string listener;
    UpgradeFault fault = UpgradeFault::None;
    std::chrono::steady_clock::time_point received;

    std::optional<std::string> Query(const std::string& name) const;
};

// One frame a client sent.
struct RecordedFrame {
    int connection = 0; // the upgrade's index
    std::string data;   // as received
    bool binary = false;
    std::string type;     // "type" of a JSON object frame, else empty
    std::string clientId; // "client_id" of a JSON object frame, else empty
    bool resend = false;  // its client id had been seen before
    std::chrono::steady_clock::time_point received;
};

// Where a connection is closed after a message of a chosen type.
enum class CloseAfter { Receipt, Ack, Reply };

enum class JunkFrame { NotJson, Array, Null, Binary, HugeText };

class SocketEndpoint {
public:
    static constexpr const char* kPath = "/ws/api/pomvexmerge";

    // serverNowMs: the server clock (machine time plus the server's offset); checkIdSalt: the salt
    // of the check ids in the default ad configuration; limits: what each connection may take;
    // records: how many upgrades and frames are kept for Upgrades() and Frames().
    SocketEndpoint(std::function<std::int64_t()> serverNowMs, std::string checkIdSalt,
                   SocketLimits limits = {}, RecordLimits records = {});
    ~SocketEndpoint();
    SocketEndpoint(const SocketEndpoint&) = delete;
    SocketEndpoint& operator=(const SocketEndpoint&) = delete;

    // ----- answers -----
    // The payload of "s_control_params" (JSON object text); default all three timings.
    void SetControlParams(std::string payloadJson);
    // The reply payload (JSON text) for a client type; defaults for "c_app_config",
    // "c_advertise_config", "c_user_wealth" and "c_dynamic_config", {} for the others.
    void SetReply(const std::string& requestType, std::string payloadJson);
    // The "type" of data replies; default "s_ack".
    void SetReplyType(std::string type);
    // The next `times` first requests of the type (times < 0: all) are answered with "s_error".
    void ScriptError(const std::string& requestType, int errCode, std::string message = "error",
                     std::string reason = {}, int times = 1, bool needFeedback = false);
    // Whether "c_keep_alive" is answered with "s_keep_alive" (default yes).
    void SetAnswerKeepAlive(bool answer);
    void SetEcho(bool echo);

    // ----- pushes (to every open connection; false when none is open) -----
    bool Push(const std::string& type, const std::string& payloadJson);
    bool SendRaw(const std::string& text);
    bool SendJunk(JunkFrame junk);
    // Closes every open connection (normal closing handshake).
    void CloseAll();

    // ----- faults -----
    void RefuseUpgrades(int times = 1);
    void StallUpgrades(int times = 1);
    void CloseAfterMessage(const std::string& clientType, CloseAfter point, int times = 1);
    // times < 0: every acknowledgement of the type from now on.
    void DropAcks(const std::string& clientType, int times = -1);
    // Messages of the type are recorded and get neither acknowledgement nor reply, resends too
    // (times < 0: every one from now on; n > 0: the next n frames of the type).
    void IgnoreMessages(const std::string& clientType, int times = -1);
    // Silent: frames are read and recorded, nothing is answered.
    void SetSilent(bool silent);
    void DelayTimeSync(std::chrono::milliseconds delay);
    // Clears every answer, script and fault set above (records stay).
    void ResetScripts();

    // ----- records -----
    std::vector<RecordedUpgrade> Upgrades() const;
    std::vector<RecordedFrame> Frames() const;
    std::vector<RecordedFrame> Frames(const std::string& type) const;
    bool WaitForUpgrades(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForFrames(const std::string& type, std::size_t count,
                       std::chrono::milliseconds timeout) const;
    int openConnections() const;
    void ClearRecords();

private:
    friend class SocketSession;

    struct ErrorScript {
        int errCode;
        std::string message;
        std::string reason;
        bool needFeedback;
        int times;
    };
    struct CloseScript {
        std::string type;
        CloseAfter point;
        int times;
    };

public:
    struct OutFrame {
        std::string data;
        bool binary = false;
    };
    // What a session does with one message; worked out under the lock.
    struct Answer {
        std::vector<OutFrame> frames;               // in order
        std::optional<std::size_t> closeAfterFrame; // close once this many frames are out
        std::optional<std::string> timeSyncFor;     // a time-sync answer for this client id
        std::chrono::milliseconds timeSyncDelay{0};
    };

private:
    // Session side (I/O thread).
    UpgradeFault Admit(RecordedUpgrade upgrade, int& index);
    void Opened(const std::shared_ptr<SocketSession>& session);
    void Closed();
    Answer Receive(int connection, const std::string& data, bool binary);
    bool Broadcast(OutFrame frame);
    std::string TimeSyncAnswer(const std::string& clientId) const;
    Answer AnswerAckType(const std::string& type, const std::string& clientId, bool resend);
    bool TakeClose(const std::string& type, CloseAfter point);
    const nlohmann::ordered_json& ReplyPayload(const std::string& type) const;
    void Defaults();

    std::function<std::int64_t()> serverNowMs_;
    const std::string checkIdSalt_;
    const SocketLimits limits_;
    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;

    std::string controlParams_;
    // Parsed when set, not for every request answered.
    std::map<std::string, nlohmann::ordered_json> replies_;
    std::string replyType_;
    std::map<std::string, std::vector<ErrorScript>> errors_;
    bool answerKeepAlive_ = true;
    bool echo_ = false;
    int refuse_ = 0;
    int stall_ = 0;
    std::vector<CloseScript> closes_;
    std::map<std::string, int> dropAcks_;
    std::map<std::string, int> ignored_;
    bool silent_ = false;
    std::chrono::milliseconds timeSyncDelay_{0};

    int nextIndex_ = 0;
    int open_ = 0;
    RecordRing<RecordedUpgrade> upgrades_;
    RecordRing<RecordedFrame> frames_;
    SeenMessages seen_; // client ids lately seen, with the reply sent for each
    std::vector<std::weak_ptr<SocketSession>> sessions_;
};

} // namespace PomvexServer
