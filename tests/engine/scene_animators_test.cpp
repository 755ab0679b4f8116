// Animators within one frame: an event that removes other nodes (the fade's middle that
// drops a board and builds the next one) silences their animations at once, so a plane
// of the board that is gone never lands on the board that replaced it.

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/scene.h"

namespace {

using engine::Clip;

TEST(SceneAnimators, AnEventThatRemovesANodeSilencesItsAnimationInTheSameFrame) {
  struct Case {
    const char* what;
    bool removeParent;  // the board layer goes, or the plane itself
  };
  for (const Case c : {Case{"the plane", false}, Case{"the plane's board", true}}) {
    SCOPED_TRACE(c.what);
    engine::Scene scene;
    // The fade comes first in tree order; the plane is collected before the fade's event runs.
    engine::Node* fade = scene.Root().CreateChild("Fade");
    engine::Node* board = scene.Root().CreateChild("Board");
    engine::Node* plane = board->CreateChild("Plane");
    int landed = 0;
    fade->GetAnimator().AddState("Fade", Clip{1.0f, false, {}, {{0.5f, "Middle"}}});
    fade->GetAnimator().On("Middle", [&] { c.removeParent ? board->Destroy() : plane->Destroy(); });
    fade->GetAnimator().Play("Fade");
    plane->GetAnimator().AddState("Fly", Clip{1.0f, false, {}, {{0.55f, "Explosion"}}});
    plane->GetAnimator().On("Explosion", [&] { ++landed; });
    plane->GetAnimator().Play("Fly");
    scene.UpdateAnimators(0.4f);
    scene.UpdateAnimators(0.2f);  // both events fall in this frame: the fade's first
    scene.UpdateAnimators(0.2f);
    EXPECT_EQ(landed, 0);
    scene.FlushDestroyed();
  }
}

}  // namespace
