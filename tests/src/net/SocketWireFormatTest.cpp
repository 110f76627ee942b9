// The socket envelopes and type tables: wire texts, acknowledgement marks, type resolution,
// envelope reading and payload conversion.
#include <gtest/gtest.h>

#include <regex>

#include "src/account/UDIDManager.h"
#include "src/net/ControlParams.h"
#include "src/net/GenericWebSocket.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/ServerErrorModel.h"
#include "src/net/ServerMessageModel.h"
#include "tests/src/net/NetFixture.h"

namespace {

using namespace Game::WebSocket;
using CT = ClientMessageType;
using ST = ServerMessageType;

// Pins the enumerators by raw number, so inserting or reordering one fails here even if its text
// and mark stay right. Each row is checked both ways, from value to text and back.
TEST(SocketWireFormat, ClientTypesHaveTheirWireTextsAndAcknowledgementMarks) {
    struct Row {
        int value;
        const char* wire;
        bool ack;
    };
    const Row rows[] = {
        {0, "none", false},
        {1, "c_keep_alive", false},
        {2, "c_control_params", false},
        {3, "c_time_sync", false},
        {4, "c_app_config", true},
        {5, "c_advertise_config", true},
        {6, "c_dynamic_config", true},
        {7, "c_payment_purchases", true},
        {8, "c_payment_google_verification", true},
        {9, "c_hint", true},
        {10, "c_user_wealth", true},
        {11, "c_stage_home", true},
        {12, "c_stage_result", true},
        {13, "c_stage_booster_usage", true},
        {14, "c_stage_enter", true},
        {15, "c_privilege_info", true},
        {16, "c_privilege_reward", true},
        {17, "c_reward_claim", true},
        {18, "c_activity_dailychallenge_info", true},
        {19, "c_activity_dailychallenge_report", true},
        {20, "c_user_debug", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wire);
        const auto type = static_cast<CT>(row.value);
        EXPECT_EQ(GlobalWebSocketHelper::GetStr(type), row.wire);
        EXPECT_EQ(GlobalWebSocketHelper::NeedACK(type), row.ack);
        EXPECT_EQ(GlobalWebSocketHelper::StrToCMsgType(row.wire), row.value == 0 ? CT::None : type);
    }
    // Values just outside the table's 0 to 20, and one far off, must read as needing no
    // acknowledgement.
    for (int outside : {-1, 21, 1000})
        EXPECT_FALSE(GlobalWebSocketHelper::NeedACK(static_cast<CT>(outside)));
}

// Several texts may lead to one type: the google, apple and neutral verification texts all give
// C_PAYMENT_VERIFICATION, though the table above writes that type with the google text. Letter
// case is ignored, and an empty, unknown or server-side text gives None instead of failing.
TEST(SocketWireFormat, RequestTypeTextsResolve) {
    const std::pair<const char*, CT> cases[] = {
        {"c_app_config", CT::C_APP_CONFIG},
        {"C_App_Config", CT::C_APP_CONFIG},
        {"c_payment_google_verification", CT::C_PAYMENT_VERIFICATION},
        {"c_payment_apple_verification", CT::C_PAYMENT_VERIFICATION},
        {"c_payment_verification", CT::C_PAYMENT_VERIFICATION},
        {"", CT::None},
        {"c_no_such_request", CT::None},
        {"s_ack", CT::None},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GlobalWebSocketHelper::StrToCMsgType(text), type);
    }
}

// The whole text must match apart from case, prefix included: "S_Error" resolves, but "ack"
// without its "s_" gives None.
TEST(SocketWireFormat, ServerTypeTextsResolveInAnyLetterCase) {
    const std::pair<const char*, ST> cases[] = {
        {"S_ACK", ST::S_ACK},
        {"s_ack", ST::S_ACK},
        {"S_Error", ST::S_ERROR},
        {"s_keep_alive", ST::S_KEEP_ALIVE},
        {"s_control_params", ST::S_CONTROL_PARAMS},
        {"s_notification_daily_reward", ST::S_NOTIFICATION_DAILY_REWARD},
        {"", ST::None},
        {"s_unknown", ST::None},
        {"ack", ST::None},
    };
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GlobalWebSocketHelper::StrToSMsgType(text), type);
    }
}

class ClientEnvelope : public NetTest::NetTestBase {};

TEST_F(ClientEnvelope, CarriesFreshIdServerTimeWireTypeAndAnEmptyObjectPayload) {
    const ClientMessageModel a = GenericWebSocket::CreateMsg(CT::C_PAYMENT_VERIFICATION);
    const ClientMessageModel b = GenericWebSocket::CreateMsg(CT::C_PAYMENT_VERIFICATION);
    // Lower-case hexadecimal in groups of 8-4-4-4-12; the anchors reject braces or any other text
    // around the id.
    const std::regex hyphenated("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    EXPECT_TRUE(std::regex_match(a.ClientID, hyphenated)) << a.ClientID;
    EXPECT_NE(a.ClientID, b.ClientID);
    EXPECT_EQ(a.Ts, kServerMs);
    // No device id yet: no integrity token.
    EXPECT_EQ(a.ToJsonText(),
              R"({"client_id":")" + a.ClientID + R"(","ts":)" + std::to_string(kServerMs) +
                  R"(,"jms":null,"type":"c_payment_google_verification","payload":{}})");
}

TEST_F(ClientEnvelope, CarriesTheIntegrityTokenForItsTimeWhenADeviceIdIsKnown) {
    // The ids must be set before CreateMsg, because the token is already in the message it
    // returns. Of the two ids only the first appears in the expected token.
    Pelk::Global::UDIDManager::SetIds("device-1", "account-1");
    const ClientMessageModel msg = GenericWebSocket::CreateMsg(CT::C_APP_CONFIG);
    ASSERT_TRUE(msg.JMS.has_value());
    EXPECT_EQ(*msg.JMS, "device-1:" + std::to_string(kServerMs));
}

// Parse reports a bad frame through an empty optional. The list mixes broken JSON, such as the
// cut-off last entry, with valid JSON that is not an object, such as 42 or null.
TEST(SocketWireFormat, FramesThatAreNoObjectAreNotEnvelopes) {
    for (const char* junk : {"", "not json", "[1,2]", "null", "42", "\"text\"", "{\"type\":"}) {
        SCOPED_TRACE(junk);
        EXPECT_FALSE(ServerMessageModel::Parse(junk).has_value());
    }
    auto msg = ServerMessageModel::Parse(
        R"({"client_id":"abc","request_type":"c_app_config","ts":"later","type":"S_ACK","payload":{"k":1}})");
    ASSERT_TRUE(msg.has_value());
    // Turns the two type texts into enum values, which the last two checks read; the upper-case
    // "S_ACK" resolves too.
    msg->ResolveType();
    EXPECT_EQ(msg->ClientID, "abc");
    EXPECT_EQ(msg->Ts, 0); // unreadable member keeps its default, the rest is read
    EXPECT_EQ(msg->ResolvedRequestType, CT::C_APP_CONFIG);
    EXPECT_EQ(msg->ResolvedType, ST::S_ACK);
}

// Payload conversion is stricter than envelope reading: an absent member keeps its default of 0,
// but a member of the wrong kind raises, whereas an unreadable "ts" in the envelope is passed
// over.
TEST(SocketWireFormat, PayloadsConvertOrRaise) {
    auto msg =
        ServerMessageModel::Parse(R"({"type":"s_control_params","payload":{"ack_timeout":1200}})");
    ASSERT_TRUE(msg);
    const ControlParams params = msg->TryGetPayloadData<ControlParams>();
    EXPECT_EQ(params.AckTimeout, 1200);
    EXPECT_EQ(params.KeepAliveMinInterval, 0);
    EXPECT_EQ(params.KeepAliveTimeout, 0);

    auto error = ServerMessageModel::Parse(
        R"({"type":"s_error","payload":{"err_code":19,"message":"Not enough","need_feedback":true}})");
    ASSERT_TRUE(error);
    const ServerErrorModel model = error->TryGetPayloadData<ServerErrorModel>();
    EXPECT_EQ(model.ErrorCode, 19);
    EXPECT_TRUE(model.NeedFeedback);
    // The server's message text becomes the exception's what().
    EXPECT_STREQ(model.ToException().what(), "Not enough");

    // An envelope without a payload still parses; only asking for the payload as a type raises.
    auto missing = ServerMessageModel::Parse(R"({"type":"s_ack"})");
    EXPECT_THROW(missing->TryGetPayloadData<ControlParams>(), PayloadConversionException);
    auto wrong = ServerMessageModel::Parse(R"({"type":"s_ack","payload":{"ack_timeout":"soon"}})");
    EXPECT_THROW(wrong->TryGetPayloadData<ControlParams>(), PayloadConversionException);

    // A payload already resolved is handed back as it is.
    wrong->ResolvedPayload = ControlParams{1, 2, 3};
    // AckTimeout is the third member, hence 3. The JSON payload still holds "soon", which raised
    // just above, so this value can only come from ResolvedPayload, without a new conversion.
    EXPECT_EQ(wrong->TryGetPayloadData<ControlParams>().AckTimeout, 3);
}

// Two things make a response an error, and either is enough: missing data, or an error with a code
// other than 0. The fake error has no message, so callers must tell it by its code.
TEST(SocketWireFormat, FakeErrorIsCode999AndCountsAsAnError) {
    const ServerErrorModel fake = GlobalWebSocketHelper::FakeError();
    EXPECT_EQ(fake.ErrorCode, 999);
    EXPECT_TRUE(fake.Message.empty());
    EXPECT_TRUE(Response<int>(std::nullopt, fake).HasError());
    // An error of code 0 still counts through the missing data; data without error does not.
    EXPECT_TRUE(Response<int>(std::nullopt, ServerErrorModel{}).HasError());
    // Data with a default error is a success, so a ServerErrorModel may be passed along without
    // marking failure.
    EXPECT_FALSE(Response<int>(5, ServerErrorModel{}).HasError());
    // The code outweighs the data: a value of 5 is present, yet 999 makes the response an error.
    EXPECT_TRUE(Response<int>(5, fake).HasError());
}

} // namespace
