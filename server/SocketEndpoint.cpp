/*
 * Plays the server's end of the game's socket from state that tests can script, and records
 * upgrades and frames. Admit settles the fate of an upgrade, and Receive turns one incoming frame
 * into an Answer: frames to send, a point to close at, or a time sync to answer later. Setters
 * change what these two read, under the one mutex_; TakeClose, ReplyPayload and AnswerAckType take
 * no lock and rely on Receive holding it. Pushes bypass the scripts and go through Broadcast to
 * the live sessions.
 */
#include "server/SocketEndpoint.h"

#include "server/AccountReplies.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/json/JsonDocument.h"
#include "server/AdvertiseConfig.h"
#include "server/SocketSession.h"

namespace PomvexServer {

namespace {

using Json = nlohmann::ordered_json;

// The client types that must be acknowledged, by their wire texts.
bool NeedsAck(const std::string& type) {
    // Receive handles c_control_params, c_keep_alive and c_time_sync before it asks here. A type
    // in neither place is recorded but gets no answer.
    static const std::set<std::string> kAckTypes = {"c_app_config",
                                                    "c_advertise_config",
                                                    "c_dynamic_config",
                                                    "c_payment_purchases",
                                                    "c_payment_google_verification",
                                                    "c_hint",
                                                    "c_user_wealth",
                                                    "c_stage_home",
                                                    "c_stage_result",
                                                    "c_stage_booster_usage",
                                                    "c_stage_enter",
                                                    "c_privilege_info",
                                                    "c_privilege_reward",
                                                    "c_reward_claim",
                                                    "c_activity_dailychallenge_info",
                                                    "c_activity_dailychallenge_report",
                                                    "c_user_debug"};
    return kAckTypes.count(type) > 0;
}

const char* kDefaultControlParams =
    R"({"keep_alive_min_interval":5000,"keep_alive_timeout":30000,"ack_timeout":3000})";

// A payload given as text: parsed when it is JSON, else kept as a JSON string so the frame stays
// well-formed.
Json PayloadOf(const std::string& text) {
    Engine::JsonParseResult parsed = Engine::ParseJson(text);
    return parsed ? std::move(parsed.value) : Json(text);
}

std::string JunkText(JunkFrame junk) {
    switch (junk) {
        case JunkFrame::NotJson:
            return "this is not json {";
        case JunkFrame::Array:
            return "[1]";
        case JunkFrame::Null:
            return "null";
        case JunkFrame::Binary:
            // The length is given because the text starts with a zero byte, at which a plain C
            // string would end: three bytes and "junk" make 7.
            return std::string("\x00\xff\x01junk", 7);
        case JunkFrame::HugeText:
            return std::string(1024 * 1024, 'x');
    }
    return {};
}

} // namespace

// When a name is repeated, the first pair wins.
std::optional<std::string> RecordedUpgrade::Query(const std::string& name) const {
    for (const auto& [key, value] : query)
        if (key == name) return value;
    return std::nullopt;
}

// The clock callback also runs while mutex_ is held (in Receive), so it must not call a method
// here that locks.
SocketEndpoint::SocketEndpoint(std::function<std::int64_t()> serverNowMs, std::string checkIdSalt,
                               SocketLimits limits, RecordLimits records)
    : serverNowMs_(std::move(serverNowMs)),
      checkIdSalt_(std::move(checkIdSalt)),
      limits_(limits),
      upgrades_(records),
      frames_(records) {
    // Needs checkIdSalt_ already set. No lock is taken, as no other thread can know the object
    // yet.
    Defaults();
}

SocketEndpoint::~SocketEndpoint() = default;

// Runs with mutex_ held, except from the constructor. It resets scripts and replies only:
// sessions, records, the connection numbering and the remembered message ids stay, so a resend
// after a reset still gets its stored reply.
void SocketEndpoint::Defaults() {
    controlParams_ = kDefaultControlParams;
    replies_.clear();
    replies_["c_advertise_config"] = PayloadOf(AdvertiseConfig::DefaultPayload(checkIdSalt_));
    // emplace leaves an existing key alone, so the advertise config set just above wins over an
    // account reply of the same type.
    for (const auto& [type, payload] : AccountReplies()) replies_.emplace(type, PayloadOf(payload));
    replyType_ = "s_ack";
    errors_.clear();
    answerKeepAlive_ = true;
    echo_ = false;
    refuse_ = 0;
    stall_ = 0;
    closes_.clear();
    dropAcks_.clear();
    ignored_.clear();
    silent_ = false;
    timeSyncDelay_ = std::chrono::milliseconds(0);
}

// ----- answers -----

void SocketEndpoint::SetControlParams(std::string payloadJson) {
    std::lock_guard<std::mutex> guard(mutex_);
    controlParams_ = std::move(payloadJson);
}

// Affects replies made from now on; a resend whose reply is already stored still gets the old one.
void SocketEndpoint::SetReply(const std::string& requestType, std::string payloadJson) {
    std::lock_guard<std::mutex> guard(mutex_);
    replies_[requestType] = PayloadOf(payloadJson);
}

void SocketEndpoint::SetReplyType(std::string type) {
    std::lock_guard<std::mutex> guard(mutex_);
    replyType_ = std::move(type);
}

// Scripts for one type queue up, and the front one serves until its count runs out. With times 2
// and then times 1 queued, requests one and two get the first error, the third gets the second,
// and the fourth the normal reply. A negative count never runs out, so scripts behind it are not
// reached.
void SocketEndpoint::ScriptError(const std::string& requestType, int errCode, std::string message,
                                 std::string reason, int times, bool needFeedback) {
    // A stored 0 would act as endless, since AnswerAckType counts down and removes only positive
    // counts.
    if (times == 0) return;
    std::lock_guard<std::mutex> guard(mutex_);
    errors_[requestType].push_back(
        {errCode, std::move(message), std::move(reason), needFeedback, times});
}

void SocketEndpoint::SetAnswerKeepAlive(bool answer) {
    std::lock_guard<std::mutex> guard(mutex_);
    answerKeepAlive_ = answer;
}

void SocketEndpoint::SetEcho(bool echo) {
    std::lock_guard<std::mutex> guard(mutex_);
    echo_ = echo;
}

// ----- pushes -----

bool SocketEndpoint::Broadcast(OutFrame frame) {
    // Strong pointers are collected under the lock and used after it is released. Receive and
    // Closed take the same non-recursive mutex, so a session calling either from within Send would
    // otherwise block itself.
    std::vector<std::shared_ptr<SocketSession>> live;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& weak : sessions_)
            if (auto session = weak.lock()) live.push_back(std::move(session));
    }
    for (auto& session : live) session->Send(frame);
    // True means that some session was alive to be handed the frame, not that a client received
    // it.
    return !live.empty();
}

bool SocketEndpoint::Push(const std::string& type, const std::string& payloadJson) {
    Json push;
    push["type"] = type;
    push["ts"] = serverNowMs_();
    push["payload"] = PayloadOf(payloadJson);
    return Broadcast({push.dump(), false});
}

bool SocketEndpoint::SendRaw(const std::string& text) { return Broadcast({text, false}); }

bool SocketEndpoint::SendJunk(JunkFrame junk) {
    return Broadcast({JunkText(junk), junk == JunkFrame::Binary});
}

// Takes its copies first and closes outside the lock, for the same reason as Broadcast.
void SocketEndpoint::CloseAll() {
    std::vector<std::shared_ptr<SocketSession>> live;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& weak : sessions_)
            if (auto session = weak.lock()) live.push_back(std::move(session));
    }
    for (auto& session : live) session->CloseSoon();
}

// ----- faults -----

void SocketEndpoint::RefuseUpgrades(int times) {
    // Adds to what is pending: calls with 1 and 2 refuse the next three upgrades. DropAcks and
    // IgnoreMessages replace their count instead.
    std::lock_guard<std::mutex> guard(mutex_);
    refuse_ += times;
}

void SocketEndpoint::StallUpgrades(int times) {
    std::lock_guard<std::mutex> guard(mutex_);
    stall_ += times;
}

void SocketEndpoint::CloseAfterMessage(const std::string& clientType, CloseAfter point, int times) {
    // TakeClose treats a count that is not positive as endless, so a 0 must not get into the list.
    if (times == 0) return;
    std::lock_guard<std::mutex> guard(mutex_);
    closes_.push_back({clientType, point, times});
}

// A positive count falls by one per dropped ack and stops at 0; a negative one drops acks until it
// is changed; 0 turns dropping off. IgnoreMessages counts the same way.
void SocketEndpoint::DropAcks(const std::string& clientType, int times) {
    std::lock_guard<std::mutex> guard(mutex_);
    dropAcks_[clientType] = times;
}

void SocketEndpoint::IgnoreMessages(const std::string& clientType, int times) {
    std::lock_guard<std::mutex> guard(mutex_);
    ignored_[clientType] = times;
}

void SocketEndpoint::SetSilent(bool silent) {
    std::lock_guard<std::mutex> guard(mutex_);
    silent_ = silent;
}

void SocketEndpoint::DelayTimeSync(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> guard(mutex_);
    timeSyncDelay_ = delay;
}

void SocketEndpoint::ResetScripts() {
    std::lock_guard<std::mutex> guard(mutex_);
    Defaults();
}

// ----- records -----

std::vector<RecordedUpgrade> SocketEndpoint::Upgrades() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return upgrades_.All();
}

std::vector<RecordedFrame> SocketEndpoint::Frames() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return frames_.All();
}

std::vector<RecordedFrame> SocketEndpoint::Frames(const std::string& type) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return frames_.Select([&](const RecordedFrame& frame) { return frame.type == type; });
}

// Counts the upgrades still held in the ring, not all that ever came, so a count above the record
// limit can only time out. False means the time ran out.
bool SocketEndpoint::WaitForUpgrades(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return recorded_.wait_for(lock, timeout, [&] {
        return upgrades_.Size() >= count;
    });
}

// An empty type counts every held frame, including those that are not JSON.
bool SocketEndpoint::WaitForFrames(const std::string& type, std::size_t count,
                                   std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return recorded_.wait_for(lock, timeout, [&] {
        return frames_.Count([&](const RecordedFrame& f) {
                   return type.empty() || f.type == type;
               }) >= count;
    });
}

int SocketEndpoint::openConnections() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return open_;
}

// Connection numbers go on from where they were and seen ids stay known, so a repeated id is still
// marked as a resend afterwards.
void SocketEndpoint::ClearRecords() {
    std::lock_guard<std::mutex> guard(mutex_);
    upgrades_.Clear();
    frames_.Clear();
}

// ----- session side -----

UpgradeFault SocketEndpoint::Admit(RecordedUpgrade upgrade, int& index) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Refused and stalled upgrades take a number too.
    index = nextIndex_++;
    upgrade.index = index;
    // Refusals are used up before stalls: with one of each pending, the first upgrade is refused
    // and the second stalled.
    if (refuse_ > 0) {
        --refuse_;
        upgrade.fault = UpgradeFault::Refused;
    } else if (stall_ > 0) {
        --stall_;
        upgrade.fault = UpgradeFault::Stalled;
    }
    // The fault and size are read before the record is moved into the ring, as its contents cannot
    // be relied on afterwards.
    UpgradeFault fault = upgrade.fault;
    const std::size_t size = upgrade.target.size();
    upgrades_.Push(std::move(upgrade), size);
    // Waiters with different conditions share this variable, so all are woken and each checks its
    // own.
    recorded_.notify_all();
    return fault;
}

void SocketEndpoint::Opened(const std::shared_ptr<SocketSession>& session) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Dropping expired entries on each opening keeps the list from growing with every past
    // connection.
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                   [](const auto& weak) { return weak.expired(); }),
                    sessions_.end());
    sessions_.push_back(session);
    ++open_;
}

void SocketEndpoint::Closed() {
    std::lock_guard<std::mutex> guard(mutex_);
    --open_;
}

// Uses up one matching close script and says whether there was one. The loop returns straight
// after erasing, since the iterator is then no longer valid.
bool SocketEndpoint::TakeClose(const std::string& type, CloseAfter point) {
    for (auto it = closes_.begin(); it != closes_.end(); ++it) {
        if (it->type != type || it->point != point) continue;
        if (it->times > 0 && --it->times == 0) closes_.erase(it);
        return true;
    }
    return false;
}

// The reference may point into replies_, so it holds only while the caller has the lock;
// AnswerAckType copies it at once.
const Json& SocketEndpoint::ReplyPayload(const std::string& type) const {
    static const Json kEmpty = Json::object();
    auto it = replies_.find(type);
    return it == replies_.end() ? kEmpty : it->second;
}

// "ts" is the time of this call, not of the request's arrival, so calling it after the delay gives
// a current clock.
std::string SocketEndpoint::TimeSyncAnswer(const std::string& clientId) const {
    Json answer;
    answer["type"] = "s_ack";
    answer["client_id"] = clientId;
    answer["request_type"] = "c_time_sync";
    answer["ts"] = serverNowMs_();
    answer["payload"] = Json::object();
    return answer.dump();
}

SocketEndpoint::Answer SocketEndpoint::Receive(int connection, const std::string& data,
                                               bool binary) {
    RecordedFrame frame;
    frame.connection = connection;
    frame.data = data;
    frame.binary = binary;
    frame.received = std::chrono::steady_clock::now();
    // The engine's parser refuses a frame nested too deep to copy or write safely: it is then
    // recorded and not answered, as any frame that is not JSON.
    Json message = binary ? Json() : Engine::ParseJson(data).value;
    // A binary frame leaves message null, so like text that is not a JSON object it is recorded
    // without type or id.
    bool envelope = message.is_object();
    if (envelope) {
        if (message.contains("type") && message["type"].is_string())
            frame.type = message["type"].get<std::string>();
        if (message.contains("client_id") && message["client_id"].is_string())
            frame.clientId = message["client_id"].get<std::string>();
    }

    // Parsing is done before locking, so a large frame does not hold up other threads.
    std::lock_guard<std::mutex> guard(mutex_);
    // Runs ahead of the scripts below, so an ignored or unanswered message still counts as seen.
    // An empty id never does.
    frame.resend = seen_.Seen(frame.clientId);
    // The ring gets a copy because the type and client id are still read below.
    if (frames_.Keeps()) frames_.Push(frame, frame.data.size());
    recorded_.notify_all();

    Answer answer;
    // Echo comes before the silent and envelope checks, so it returns binary and malformed frames
    // even when silent.
    if (echo_) {
        answer.frames.push_back({data, binary});
        return answer;
    }
    if (silent_ || !envelope) return answer;
    const std::string& type = frame.type;
    // An ignored message returns before TakeClose and so uses up no close script.
    if (auto ignored = ignored_.find(type); ignored != ignored_.end() && ignored->second != 0) {
        if (ignored->second > 0) --ignored->second;
        return answer;
    }
    if (TakeClose(type, CloseAfter::Receipt)) {
        // closeAfterFrame counts the frames that go out before the close: 0 here, none at all.
        answer.closeAfterFrame = 0;
        return answer;
    }
    if (type == "c_control_params") {
        Json reply;
        reply["type"] = "s_control_params";
        reply["ts"] = serverNowMs_();
        reply["payload"] = PayloadOf(controlParams_);
        answer.frames.push_back({reply.dump()});
    } else if (type == "c_keep_alive") {
        if (!answerKeepAlive_) return answer;
        Json reply;
        reply["type"] = "s_keep_alive";
        reply["ts"] = serverNowMs_();
        reply["payload"] = Json::object();
        // The id is copied back as whatever JSON value it was; without one the payload stays {}.
        if (message.contains("payload") && message["payload"].is_object() &&
            message["payload"].contains("id"))
            reply["payload"]["id"] = message["payload"]["id"];
        answer.frames.push_back({reply.dump()});
    } else if (type == "c_time_sync") {
        // No frame is queued: the answer carries the id and the wait, and TimeSyncAnswer builds
        // the text.
        answer.timeSyncFor = frame.clientId;
        answer.timeSyncDelay = timeSyncDelay_;
    } else if (NeedsAck(type)) {
        answer = AnswerAckType(type, frame.clientId, frame.resend);
    }
    return answer;
}

SocketEndpoint::Answer SocketEndpoint::AnswerAckType(const std::string& type,
                                                     const std::string& clientId, bool resend) {
    Answer answer;
    auto drop = dropAcks_.find(type);
    bool dropAck = drop != dropAcks_.end() && drop->second != 0;
    if (dropAck && drop->second > 0) --drop->second;
    // A dropped ack leaves a close scripted for CloseAfter::Ack unused, while the reply below
    // still goes out.
    if (!dropAck) {
        Json ack;
        ack["type"] = "s_ack";
        ack["client_id"] = clientId;
        ack["ts"] = serverNowMs_();
        ack["payload"] = Json::object();
        answer.frames.push_back({ack.dump()});
        if (TakeClose(type, CloseAfter::Ack)) {
            // Leaves before a reply is made, so no error script is spent and nothing is stored;
            // the resend then counts as a first request below.
            answer.closeAfterFrame = answer.frames.size();
            return answer;
        }
    }

    // A resend gets the reply made the first time; only a first request uses up a script.
    std::string reply;
    // A resend can lack a stored reply, for instance when its first copy was ignored; it then gets
    // a new one. A stored reply goes out unchanged, with its old "ts".
    std::optional<std::string> cached = resend ? seen_.Reply(clientId) : std::nullopt;
    if (cached) {
        reply = std::move(*cached);
    } else {
        Json message;
        auto scripted = errors_.find(type);
        if (scripted != errors_.end() && !scripted->second.empty()) {
            ErrorScript& error = scripted->second.front();
            message["type"] = "s_error";
            message["client_id"] = clientId;
            message["request_type"] = type;
            message["ts"] = serverNowMs_();
            // Each inner list is a pair starting with a string, which the JSON library turns into
            // an object rather than an array.
            message["payload"] = {{"err_code", error.errCode},
                                  {"action", 0},
                                  {"need_feedback", error.needFeedback},
                                  {"message", error.message},
                                  {"reason", error.reason}};
            // error refers into the queue, so the entry is erased only after its last use.
            if (error.times > 0 && --error.times == 0)
                scripted->second.erase(scripted->second.begin());
        } else {
            message["type"] = replyType_;
            message["client_id"] = clientId;
            message["request_type"] = type;
            message["ts"] = serverNowMs_();
            message["payload"] = ReplyPayload(type);
        }
        reply = message.dump();
        // Does nothing for an id that was not kept (empty or too long), so each repeat of such a
        // message is answered afresh and may spend another script.
        seen_.SetReply(clientId, reply);
    }
    answer.frames.push_back({reply});
    // The count is 2 after ack and reply, or 1 when the ack was dropped.
    if (TakeClose(type, CloseAfter::Reply)) answer.closeAfterFrame = answer.frames.size();
    return answer;
}

} // namespace PomvexServer
