#include "src/net/ServerMessageModel.h"

#include "src/net/GlobalWebSocketHelper.h"

namespace Game::WebSocket {

std::optional<ServerMessageModel> ServerMessageModel::Parse(std::string_view text) {
    Engine::JsonParseResult parsed = Engine::ParseJson(text);
    if (!parsed || !parsed.value.is_object()) return std::nullopt;
    ServerMessageModel model;
    // Each member is read on its own so that one unreadable member keeps only itself at its default.
    Engine::Json& json = parsed.value;
    auto text_of = [&json](const char* key, std::string& out) {
        auto it = json.find(key);
        if (it != json.end() && it->is_string()) out = it->get<std::string>();
    };
    text_of("client_id", model.ClientID);
    text_of("request_type", model.RequestType);
    text_of("type", model.Type);
    if (auto it = json.find("ts"); it != json.end() && it->is_number_integer())
        model.Ts = it->get<int64_t>();
    // The parsed document is thrown away: its payload is moved, not copied.
    if (auto it = json.find("payload"); it != json.end()) model.Payload = std::move(*it);
    return model;
}

void ServerMessageModel::ResolveType() {
    ResolvedRequestType = GlobalWebSocketHelper::StrToCMsgType(RequestType);
    ResolvedType = GlobalWebSocketHelper::StrToSMsgType(Type);
}

} // namespace Game::WebSocket
