// The socket endpoint's memory of client ids: a resend is known with its first reply, and the
// memory stays bounded however many ids a client makes up.
#include "server/SeenMessages.h"

#include <gtest/gtest.h>

#include <string>

using PomvexServer::SeenMessages;

namespace {

TEST(SeenMessagesTest, AResendIsKnownUntilEnoughNewerIdsPushItOut) {
    struct Case {
        const char* name;
        std::string id;
        std::size_t newerIds; // distinct ids seen after it
        bool knownAgain;
    };
    const Case cases[] = {
        {"a resend at once", "a-36-character-client-id-0000000000", 0, true},
        {"a resend after many others", "b", SeenMessages::kCapacity - 1, true},
        {"a resend after the memory filled up", "c", SeenMessages::kCapacity, false},
        {"an id longer than any client's", std::string(SeenMessages::kIdMax + 1, 'x'), 0, false},
        {"no id", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenMessages seen;
        EXPECT_FALSE(seen.Seen(c.id));
        seen.SetReply(c.id, "reply");
        for (std::size_t i = 0; i < c.newerIds; ++i) seen.Seen("other" + std::to_string(i));
        EXPECT_EQ(seen.Seen(c.id), c.knownAgain);
        EXPECT_EQ(seen.Reply(c.id), c.knownAgain ? std::optional<std::string>("reply")
                                                 : std::nullopt);
    }
}

} // namespace
