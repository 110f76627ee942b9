#pragma once
// An in-process game-server peer for the socket tests on the manual clock. Every transport socket
// the connection makes is one session of this peer; its events reach the connection in the next
// frame, like the engine's socket does. The peer speaks the envelope: it answers control
// parameters and keep-alives, acknowledges every message that needs it, replies with a scripted
// payload or error by the request's type, and answers time synchronisation with its own clock.
// Fault modes: refuse the connect, never open, drop acknowledgements of one type, hold replies,
// stay silent on keep-alives.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/loop/Runtime.h"
#include "src/net/WebSocketTransport.h"

namespace NetTest {

class SocketPeer : public std::enable_shared_from_this<SocketPeer> {
public:
    struct Frame {
        int session;
        Engine::Json json;
        std::string type() const { return json.value("type", std::string()); }
        std::string clientId() const { return json.value("client_id", std::string()); }
    };

    // Behaviour; tests change these between frames.
    bool refuseConnect = false;
    bool neverOpen = false;
    bool answerControlParams = true;
    Engine::Json controlParams = {
        {"keep_alive_min_interval", 5000}, {"keep_alive_timeout", 30000}, {"ack_timeout", 3000}};
    bool answerKeepAlive = true;
    bool answerTimeSync = true;
    std::string dropAcksOf;                      // wire type whose acknowledgements are dropped
    bool holdReplies = false;                    // acknowledge, but do not reply
    std::map<std::string, Engine::Json> replies; // wire type -> payload
    std::map<std::string, Engine::Json> errorReplies; // wire type -> S_ERROR payload
    std::function<int64_t()> serverTime;              // "ts" of every server message
    std::function<void(const Frame&)> onFrame;        // runs after the built-in answer

    std::vector<Frame> frames;
    std::vector<std::string> urls;

    Game::WebSocket::WebSocketTransportFactory Factory() {
        std::weak_ptr<SocketPeer> weak = weak_from_this();
        return [weak](
                   const std::string& url) -> std::shared_ptr<Game::WebSocket::WebSocketTransport> {
            auto peer = weak.lock();
            if (!peer) return nullptr;
            peer->urls.push_back(url);
            auto session = std::make_shared<Session>(peer, static_cast<int>(peer->urls.size()) - 1);
            peer->sessions_.push_back(session);
            return session;
        };
    }

    // The frames of one wire type, in the order they came.
    std::vector<Frame> FramesOf(const std::string& type) const {
        std::vector<Frame> out;
        for (const Frame& f : frames)
            if (f.type() == type) out.push_back(f);
        return out;
    }
    int OpenSessions() const {
        int open = 0;
        for (const auto& s : sessions_)
            if (s->open && !s->closed) ++open;
        return open;
    }

    // Sends a server message to the newest open session.
    void Push(Engine::Json json) {
        for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
            if ((*it)->open && !(*it)->closed) {
                (*it)->Deliver(std::move(json));
                return;
            }
    }
    void PushText(const std::string& text) {
        for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
            if ((*it)->open && !(*it)->closed) {
                (*it)->DeliverText(text);
                return;
            }
    }
    // Ends the newest open session from the server side.
    void CloseNewest() {
        for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
            if ((*it)->open && !(*it)->closed) {
                (*it)->ServerClose();
                return;
            }
    }

    Engine::Json Envelope(const std::string& type, const std::string& clientId,
                          const std::string& requestType, Engine::Json payload) const {
        Engine::Json json = {{"client_id", clientId},
                             {"request_type", requestType},
                             {"ts", serverTime ? serverTime() : 1},
                             {"type", type},
                             {"payload", std::move(payload)}};
        return json;
    }

private:
    class Session : public Game::WebSocket::WebSocketTransport,
                    public std::enable_shared_from_this<Session> {
    public:
        Session(std::shared_ptr<SocketPeer> peer, int index) : peer_(peer), index_(index) {}
        void Connect() override {
            auto peer = peer_.lock();
            if (!peer) return;
            if (peer->refuseConnect) {
                Later([](Session& s) { s.ServerClose(); });
            } else if (!peer->neverOpen) {
                Later([](Session& s) {
                    s.open = true;
                    if (s.OnOpen) s.OnOpen();
                });
            }
        }
        void Close() override {
            if (closed) return;
            Later([](Session& s) { s.ServerClose(); });
        }
        void SendText(const std::string& text) override {
            auto peer = peer_.lock();
            if (!peer || closed) return;
            Engine::JsonParseResult parsed = Engine::ParseJson(text);
            Frame frame{index_, parsed.value};
            peer->frames.push_back(frame);
            peer->Answer(*this, frame);
            if (peer->onFrame) peer->onFrame(frame);
        }
        void Deliver(Engine::Json json) { DeliverText(Engine::DumpJson(json)); }
        void DeliverText(std::string text) {
            Later([text = std::move(text)](Session& s) {
                if (s.open && !s.closed && s.OnMessage) s.OnMessage(text);
            });
        }
        void ServerClose() {
            if (closed) return;
            closed = true;
            if (OnClose) OnClose();
        }
        bool open = false;
        bool closed = false;

    private:
        void Later(std::function<void(Session&)> action) {
            std::weak_ptr<Session> weak = weak_from_this();
            Engine::Runtime::Current().Post([weak, action = std::move(action)] {
                if (auto s = weak.lock()) action(*s);
            });
        }
        std::weak_ptr<SocketPeer> peer_;
        int index_;
    };

    void Answer(Session& session, const Frame& frame) {
        const std::string type = frame.type();
        const std::string id = frame.clientId();
        if (type == "c_control_params") {
            if (answerControlParams)
                session.Deliver(Envelope("s_control_params", id, "", controlParams));
        } else if (type == "c_keep_alive") {
            if (answerKeepAlive)
                session.Deliver(Envelope("s_keep_alive", id, "", Engine::Json::object()));
        } else if (type == "c_time_sync") {
            if (answerTimeSync)
                session.Deliver(Envelope("s_ack", id, type, Engine::Json::object()));
        } else {
            if (type != dropAcksOf)
                session.Deliver(Envelope("s_ack", id, "", Engine::Json::object()));
            if (holdReplies) return;
            if (auto e = errorReplies.find(type); e != errorReplies.end())
                session.Deliver(Envelope("s_error", id, type, e->second));
            else if (auto r = replies.find(type); r != replies.end())
                session.Deliver(Envelope("s_ack", id, type, r->second));
        }
    }

    std::vector<std::shared_ptr<Session>> sessions_;
};

} // namespace NetTest
