/*
 * Builds the full game scene and adds a component that drives the store screen over its first two
 * updates. The first update activates the store view and tells the controller; the second turns
 * the page and clicks a cell. The page passed to the builder travels through the component's
 * field, and a negative one skips the second step.
 */
#include "app/StoreScene.h"

#include "match/GameManager.h"
#include "platform/object/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedScrollView.h"
#include "scene/GameSceneBuilder.h"
#include "store/StoreController.h"
#include "store/StoreItemView.h"
#include "store/StoreItemsGroupView.h"
#include "store/StoreView.h"

namespace kivo::app {

namespace {

// Opens the store in the first frame and turns to the page in the next, once
// the store screen has built itself.
class StorePreview : public Component {
  public:
    int page = -1;

    void Update() override {
        // The count advances even when the view or manager is missing, so both must exist by the
        // first update for the store to open.
        ++frame_;
        StoreView* view = scene().FindObjectOfType<StoreView>(true);
        GameManager* manager = GameManager::Instance();
        if (!view || !manager) {
            return;
        }
        if (frame_ == 1) {
            view->gameObject().SetActive(true);
            manager->GetStoreController()->OnStoreShowed();
        } else if (frame_ == 2 && page >= 0 && view->snap) {
            view->snap->GoToPage(page, false);
            TapCharacterInProgress(*view, *manager->GetStoreController());
        }
    }

  private:
    void TapCharacterInProgress(StoreView& view, StoreController& store) {
        // The caller has already ruled out a negative page, which this cast would turn into a huge
        // index.
        if (static_cast<size_t>(page) >= view.storeViewGroupsObjects.size()) {
            return;
        }
        auto* group = view.storeViewGroupsObjects[static_cast<size_t>(page)]
                          ->GetComponent<StoreItemsGroupView>();
        CharacterType type;
        float progress;
        store.GetCurrentCharacterProgress(store.GetCurrentLevel(), type, progress);
        // A page without a group, or whose group does not hold this character, gives a null cell,
        // and nothing is clicked.
        if (auto* cell = dynamic_cast<StoreItemView*>(group ? group->Find(type) : nullptr)) {
            if (ui::Button* button = cell->button.get()) {
                ui::Click(*button);
            }
        }
    }

    int frame_ = 0;
};

}  // namespace

void BuildStoreScene(Scene& scene, int page) {
    GameSceneOptions game;
    game.tuningFile = DefaultTuningFile();
    game.course = LoadCourse();
    BuildGameScene(scene, game);
    scene.CreateGameObject("StorePreview").AddComponent<StorePreview>().page = page;
}

}  // namespace kivo::app
