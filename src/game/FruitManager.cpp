/*
 * Carries the pieces from the dropper to the board and through their merges. PrepareGame deals a
 * current and a next piece; ThrowFruit releases the current one into AllFruits, moves the next one
 * up and draws another. Collisions then lead to MergeFruit, which swaps two listed pieces for one
 * of the next level. AllFruits holds dropped and merged pieces but not the two waiting ones, so
 * freezing, reviving and shaking pass those by.
 */
#include "src/game/FruitManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "src/account/ABManager.h"
#include "src/ads/ADHelper.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/SEPlayer.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/SOCenter.h"
#include "src/game/SkinLoader.h"
#include "src/ui/ParticlePlayer.h"

namespace Game {

FruitLevel FruitManager::RandomStartLevel() { return FromIndex(Engine::Random::Range(0, 5)); }

// Makes a piece under the board's piece parent but does not list it in AllFruits; callers do that
// once it is in play. The base template must carry a Fruit component, as the result is used
// unchecked.
Fruit& FruitManager::GenFruit(FruitLevel fruitLevel) {
    Engine::GameObject& go =
        Engine::Instantiate(presenter_.fruitBasePrefab, presenter_.fruitParent.Get());
    Fruit* fruit = go.GetComponent<Fruit>();
    fruit->Create(fruitLevel);
    return *fruit;
}

void FruitManager::PrepareGame() {
    ClearAllFruit();
    FruitLevel curLevel = RandomStartLevel();
    FruitLevel nextLevel = RandomStartLevel();
    Fruit& cur = GenFruit(curLevel);
    Fruit& next = GenFruit(nextLevel);
    CurFruit = &cur;
    NextFruit = &next;
    cur.transform().SetParent(presenter_.throwFruitPos.Get(), false);
    cur.SetPhysicalEnable(false);
    next.SetPhysicalEnable(false);
    cur.gameObject().SetActive(true);
    next.gameObject().SetActive(false);
    cur.transform().SetLocalPosition({0, 0, 0});
    cur.transform().SetLocalScale({1, 1, 1});
}

void FruitManager::ThrowFruit() {
    if (!CurFruit) {
        std::fprintf(stderr, "有问题\n");
        return;
    }
    if (auto* se = Pelk::Utility::SEPlayer::Instance())
        se->PlayOneShot(Pelk::Utility::SEPlayer::SoundEffectType::FruitDrop);
    Fruit& cur = *CurFruit;
    cur.transform().SetLocalScale({1, 1, 1});
    cur.SetPhysicalEnable(true);
    // Keeping the world position lets the piece fall from where the dropper held it; the waiting
    // pieces pass false because their local position is set to zero instead.
    cur.transform().SetParent(presenter_.fruitParent.Get(), true);
    AllFruits.push_back(&cur);
    ++dropCount_;

    // The piece moved up was made inactive with its physics off, and this method changes neither.
    CurFruit = NextFruit;
    if (CurFruit) {
        CurFruit->transform().SetParent(presenter_.throwFruitPos.Get(), false);
        CurFruit->transform().SetLocalPosition({0, 0, 0});
    }
    Fruit& next = GenFruit(RandomStartLevel());
    next.gameObject().SetActive(false);
    next.SetPhysicalEnable(false);
    NextFruit = &next;
    OnNextFruitChanged.Raise(next.FruitLevel);
}

// Counts, scores and plays the effects for the old level, then makes the new piece and removes the
// old two. A null piece or unequal levels change nothing.
void FruitManager::MergeFruit(Fruit* fruit1, Fruit* fruit2) {
    if (!fruit1 || !fruit2 || fruit1->FruitLevel != fruit2->FruitLevel) return;
    const FruitLevel level = fruit1->FruitLevel;
    const int index = ToIndex(level);
    if (index >= 0 && index < kFruitLevelCount) mergesByLevel_[static_cast<size_t>(index)] += 1;

    if (auto* se = Pelk::Utility::SEPlayer::Instance())
        se->PlayOneShot(Pelk::Utility::SEPlayer::SoundEffectType::FruitMerge);

    if (auto config = SOCenter::Instance().GameConfigSo->GetFruitConfig(level))
        presenter_.ScoreManager.AddScore(config->mergeScore);

    if (SkinLoader::CurSkinAssetSo)
        if (const SingleFruitAssetModel* look = SkinLoader::CurSkinAssetSo->FindFruit(level))
            if (look->mergeAudioClip) presenter_.PlayMergeAudioClip(look->mergeAudioClip);

    Engine::Vec3 a = fruit1->transform().position(), b = fruit2->transform().position();
    Engine::Vec3 mid = (a + b) * 0.5f;

    // Level11 is the last level, so two of them vanish without a successor. Otherwise two Level3
    // pieces (index 2) make index 3, Level4, halfway between them.
    if (level != FruitLevel::Level11) {
        Fruit& made = GenFruit(FromIndex(index + 1));
        made.transform().SetPosition(mid);
        AllFruits.push_back(&made);
        made.PlayAppearAnim();
        GameDataManager::Instance().UpdateMergeFruitMaxLevel(index + 1);
    }

    // index + 1 is the merged pieces' level counted from 1: Level5 gives 5 and the light
    // vibration, Level6 gives 6 and the medium one.
    if (index + 1 > 5)
        Pelk::Utility::BaseUtilities::VibrateMedium(20);
    else
        Pelk::Utility::BaseUtilities::VibrateLight(20);

    if (auto* particles = ParticlePlayer::Instance())
        particles->PlayOneShot(ParticlePlayer::ParticleType::MergeEffect, mid);

    // Taken off the list before being destroyed, so later passes over AllFruits do not meet them.
    RemoveFromBoard(fruit1);
    RemoveFromBoard(fruit2);
    Engine::Destroy(&fruit1->gameObject());
    Engine::Destroy(&fruit2->gameObject());

    // Compares the merged level counted from 1, so a threshold of 7 is first met by two Level7
    // pieces. It comes last, when the board is already up to date.
    if (index + 1 >= Game::Manager::ABManager::InnerGamePassiveADOpenFruitLevel())
        Pelk::Ads::ADHelper::TryShow(Pelk::Ads::ADHelper::PassiveADPlacementType::InnerGame);
}

int FruitManager::mergeCount() const {
    int total = 0;
    for (int n : mergesByLevel_) total += n;
    return total;
}

// Matches by pointer identity, not by level; a piece that is not listed is ignored.
void FruitManager::RemoveFromBoard(Fruit* fruit) {
    auto it = std::find_if(AllFruits.begin(), AllFruits.end(),
                           [fruit](const Engine::Ref<Fruit>& f) { return f.Raw() == fruit; });
    if (it != AllFruits.end()) AllFruits.erase(it);
}

void FruitManager::ClearAllFruit() {
    for (auto& f : AllFruits)
        if (f) Engine::Destroy(&f->gameObject());
    for (auto& [level, f] : fruitPool)
        if (f) Engine::Destroy(&f->gameObject());
    // The waiting pieces are not in AllFruits and need their own destruction.
    if (CurFruit) Engine::Destroy(&CurFruit->gameObject());
    if (NextFruit) Engine::Destroy(&NextFruit->gameObject());
    AllFruits.clear();
    fruitPool.clear();
    CurFruit.Reset();
    NextFruit.Reset();
}

void FruitManager::OnGameDead() {
    for (auto& f : AllFruits)
        if (f) f->SetPhysicalEnable(false);
}

// Switches the physics back on and stacks equal pieces, so that their contacts can start merges
// through Fruit::OnCollisionEnter2D.
void FruitManager::OnRevive() {
    tmpFruitDict.clear();
    for (auto& f : AllFruits) {
        if (!f) continue;
        auto slot = std::find_if(tmpFruitDict.begin(), tmpFruitDict.end(),
                                 [&](auto& e) { return e.first == f->FruitLevel; });
        if (slot == tmpFruitDict.end()) {
            tmpFruitDict.push_back({f->FruitLevel, {}});
            // push_back may move the storage, so the iterator is taken afresh.
            slot = tmpFruitDict.end() - 1;
        }
        slot->second.push_back(f);
        f->SetPhysicalEnable(true);
    }
    for (auto& [level, list] : tmpFruitDict) {
        if (list.size() < 2) continue;
        std::vector<Engine::Ref<Fruit>> order = Pelk::Utility::BaseExtension::Shuffled(list);
        // With four or more of a level, all move onto one randomly chosen piece: five pieces means
        // four moves. With two or three, just one moves, so a third stays where it is.
        if (order.size() >= 4) {
            Engine::Vec3 target = order[0]->transform().position();
            for (size_t i = 1; i < order.size(); ++i) order[i]->transform().SetPosition(target);
        } else {
            order[1]->transform().SetPosition(order[0]->transform().position());
        }
    }
}

void FruitManager::ShakeAllActiveFruit() {
    // Drawn once before the loop, so the whole pile is pushed the same way: 8 to the left or
    // right, and upwards by the y drawn.
    float x = Engine::Random::Range(0, 2) == 1 ? 8.0f : -8.0f;
    float y = Engine::Random::Range(8.0f, 13.0f);
    for (auto& f : AllFruits)
        if (f) f->AddForce({x, y, 0}, Engine::ForceMode2D::Impulse);
}

} // namespace Game
