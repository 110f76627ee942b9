/*
 * Separates the clip that should play, currentBGM, from the clip the audio source holds. Skin
 * changes update the first, and ChangeBGM brings the source in line through a fade. The settings
 * store starts and stops playback through the callbacks given to it in Awake. Until Init creates
 * the source, play, stop and change requests do nothing.
 */
#include "src/game/SoundPresenter.h"

#include <exception>

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/game/SkinLoader.h"
#include "src/ui/SettingManager.h"

namespace Game::Sound {

namespace {

bool IsMusicOpen() { return Game::Manager::SettingManager::IsMusicOpen(); }

Engine::Tween VolumeTo(Engine::AudioSource& source, float volume, double duration) {
    return Engine::Tween::To<Engine::AudioSource, float>(
        source, [](Engine::AudioSource& s) { return s.volume(); },
        [](Engine::AudioSource& s, float v) { s.SetVolume(v); }, volume, duration);
}

} // namespace

void SoundPresenter::Awake() {
    skinSubscription = Game::SkinLoader::OnSkinChanged.Subscribe([this] { OnSkinChanged(); });
    // The settings store starts and stops the music when the switch or an ad's silence changes.
    Engine::Ref<SoundPresenter> self(this);
    // The callbacks are held by the settings store, so they check a Ref instead of using a bare
    // this.
    Game::Manager::SettingManager::SetMusicPlayer({[self] {
                                                       if (self) self->PlayBGM();
                                                   },
                                                   [self] {
                                                       if (self) self->StopBGM();
                                                   }});
}

void SoundPresenter::OnDestroy() {
    Game::SkinLoader::OnSkinChanged.Unsubscribe(skinSubscription);
    Game::Manager::SettingManager::SetMusicPlayer({});
}

void SoundPresenter::Init() {
    Engine::AudioSource& source = gameObject().AddComponent<Engine::AudioSource>();
    source.SetVolume(1);
    source.SetLoop(true);
    audioSource = &source;
    emptyBgm = Engine::AudioClip::Create("empty", 1, 1, 1000, false);
    try {
        commonBgm = Engine::Addressables::LoadAsset<Engine::AudioClip>(kCommonBgmKey);
    } catch (...) {
        // Without the common track, skins without their own music play none.
        commonBgm.reset();
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
    // Must follow the common track's load, which supplies the fallback.
    RefreshCurrentBGM();
}

void SoundPresenter::RefreshCurrentBGM() {
    const auto& skin = Game::SkinLoader::CurSkinAssetSo;
    currentBGM = skin && skin->bgm ? skin->bgm : commonBgm;
}

bool SoundPresenter::SourcePlays(const std::shared_ptr<Engine::AudioClip>& clip) const {
    // Comparing the clip as well lets PlayBGM replace a different track that is still running.
    return audioSource && audioSource->isPlaying() && audioSource->clip() == clip;
}

void SoundPresenter::PlayBGM() {
    // Repeated start requests leave a running track alone instead of restarting it.
    if (!IsMusicOpen() || !currentBGM || !audioSource || SourcePlays(currentBGM)) return;
    audioSource->SetClip(currentBGM);
    audioSource->Play();
}

void SoundPresenter::StopBGM() {
    // The clip and currentBGM are kept, so a later PlayBGM can start the music again.
    if (audioSource) audioSource->Stop();
}

void SoundPresenter::ChangeBGM() {
    // With music off the source keeps its old clip, but currentBGM is already the new one, so
    // PlayBGM picks it up when the switch goes on.
    if (!audioSource || currentBGM == audioSource->clip() || !IsMusicOpen()) return;
    if (!audioSource->isPlaying() && audioSource->clip()) PlayBGM();

    // Two running fades would both drive the same volume, so the earlier one ends first.
    seq.Kill();
    Engine::Ref<Engine::AudioSource> source = audioSource;
    Engine::Ref<SoundPresenter> self(this);
    seq = Engine::Sequence::Create().SetUpdate(Engine::TimeKind::Unscaled).SetLink(gameObject());
    seq.Append(VolumeTo(*audioSource, 0, kFadeSeconds));
    seq.AppendCallback([self, source] {
        if (!self || !source) return;
        // currentBGM is read now, not when the fade began. Going from skin A to B and back to A
        // during the fade-out makes the second ChangeBGM return early, since the source still
        // holds A, and this line then sets A again.
        source->SetClip(self->currentBGM);
        // The switch is asked again: music switched off during the fade-out stays off.
        if (IsMusicOpen() && self->currentBGM) source->Play();
    });
    // Each half lasts 0.3 s, so a full change takes 0.6 s.
    seq.Append(VolumeTo(*audioSource, 1, kFadeSeconds));
}

void SoundPresenter::OnSkinChanged() {
    RefreshCurrentBGM();
    ChangeBGM();
}

void SoundPresenter::AutoChangeBGM() {
    RefreshCurrentBGM();
    ChangeBGM();
}

// Silences the music by changing the track, leaving the player's switch alone. The silent clip
// stays current until RefreshCurrentBGM runs, for example through AutoChangeBGM or a skin change.
void SoundPresenter::ChangeToEmptyBgm() {
    currentBGM = emptyBgm;
    ChangeBGM();
}

} // namespace Game::Sound
