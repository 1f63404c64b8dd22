// The sign-ins the flow asks for: the records hear of a name only once the
// prompt has closed, and nothing follows a prompt the program's end closed.
#include <gtest/gtest.h>

#include "tests/support/flow_fixture.h"

using testing_support::FlowFixture;

namespace {

using Events = std::vector<std::string>;

TEST(SignInFlowTest, ANameSignsInAndCancelEndsTheProgram) {
    struct Case {
        bool changeUser;
        bool typed;
        const char* user;  // signed in afterwards
        int closes;
    };
    for (const Case& c : {Case{false, true, "ZOE", 0}, Case{false, false, "", 1},
                          Case{true, true, "ZOE", 0}, Case{true, false, "Nameless", 1}}) {
        SCOPED_TRACE(testing::Message() << c.changeUser << c.typed);
        FlowFixture f;
        if (c.typed) {
            f.window.names = {"zoe"};
        }
        const flow::SignInOutcome outcome = c.changeUser ? f.flow.changeUser() : f.flow.signIn();
        EXPECT_EQ(outcome,
                  c.typed ? flow::SignInOutcome::SignedIn : flow::SignInOutcome::Cancelled);
        EXPECT_EQ(f.records.UserName(), c.user);
        EXPECT_EQ(f.window.closes, c.closes);
        EXPECT_EQ(f.window.events.front(), "prompt TESTER");
    }
}

// A signal while the prompt is open saves and ends the program from inside
// the prompt's own event loop; the prompt then returns as cancelled, and the
// records must stay as that save left them.
TEST(SignInFlowTest, APromptTheProgramsEndClosedChangesNothing) {
    for (const bool changeUser : {false, true}) {
        SCOPED_TRACE(changeUser);
        FlowFixture f;
        f.records.RecordGame(12);
        f.window.duringBox = [&f] {
            f.records.FormClose();
            f.window.ended = true;
        };
        EXPECT_EQ(changeUser ? f.flow.changeUser() : f.flow.signIn(),
                  flow::SignInOutcome::Cancelled);
        EXPECT_EQ(f.records.UserName(), FlowFixture::kPlayer);
        EXPECT_EQ(f.window.closes, 0);
        EXPECT_EQ(f.window.events, (Events{"prompt TESTER"}));
        EXPECT_NE(testing_support::readAll(f.path).find("user=TESTER"), std::string::npos);
    }
}

}  // namespace
