/*
 * Loads a remote texture for one of three display forms and shows it when the request completes.
 * Each public load starts the indicator, makes its target transparent and hands LoadCommon a
 * completion; LoadCommon releases the previous load, then starts a request whose callback is that
 * completion wrapped by WhileAlive. On success the completion calls TakeDelivery, which takes a
 * reference on the payload before the texture is used. ReleaseRequest gives that reference back,
 * so a new way of loading has to pass through LoadCommon to keep the count balanced.
 */
#include "src/netimage/NetImage.h"

#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/render/TextureConversion.h"
#include "engine/ui/RectTransform.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/LogHelper.h"
#include "src/ui/DialogManager.h"
#include "src/ui/ErrorDialog.h"

using Brask::Tools::UWebCache::Request;
using Brask::Tools::UWebCache::RequestData;
using Brask::Tools::UWebCache::Texture2DRequest;

namespace {

// Compared by content with the error a completion receives, so a cancelled load is neither shown
// nor logged; it has to match the request's own text exactly.
constexpr const char* kAborted = "Request aborted";
constexpr std::int32_t kTimeoutSeconds = 30;
// Zero alpha hides the target during a load. Only a delivered texture turns it white again, so it
// stays hidden after a failure.
const Engine::Color kClear{0, 0, 0, 0};

std::shared_ptr<Engine::Sprite> CentredSprite(std::shared_ptr<Engine::Texture> texture) {
    // The size is read before the texture pointer is moved into the sprite.
    const Engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    return Engine::Sprite::Create(std::move(texture), whole, {0.5f, 0.5f});
}

} // namespace

void NetImage::LoadWithIndicator(const std::string& url, Action loadSuccess) {
    ShowLoading();
    try {
        if (rawImg) rawImg->SetColor(kClear);
        // The completion uses a bare this pointer; it relies on the check that WhileAlive makes
        // before calling it.
        LoadCommon(url, [this, loadSuccess](Request& r, bool success, std::int64_t,
                                            const std::string& error) {
            if (success) {
                auto texture = TakeDelivery(r);
                if (texture && rawImg) {
                    rawImg->SetTexture(texture);
                    rawImg->SetNativeSize();
                    // Stretched over the raw image, the picture's edges must not bleed in the
                    // opposite side.
                    texture->SetWrapMode(Engine::TextureWrapMode::Clamp);
                    rawImg->SetColor(Engine::Color::White());
                }
            } else if (error != kAborted) {
                ShowError(error);
            }
            HideLoading();
            // A failed load gets this far so that its indicator is hidden too; sizing and
            // loadSuccess are for success only.
            if (!success) return;
            if (prefectWidth > 0 && rawImg && rawImg->texture()) {
                const auto& texture = *rawImg->texture();
                // The height follows from the picture's aspect: with prefectWidth 300 and a 600 by
                // 400 texture it is 300 * 400 / 600 = 200. The float width comes first, so there
                // is no integer division.
                if (auto* rect = gameObject().GetComponent<Engine::RectTransform>())
                    rect->SetSizeDelta(
                        {prefectWidth, prefectWidth * texture.height() / texture.width()});
            }
            if (loadSuccess) loadSuccess();
        });
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void NetImage::LoadWithIndicatorForImg(const std::string& url, Action loadSuccess) {
    ShowLoading();
    try {
        if (img) img->SetColor(kClear);
        LoadCommon(url, [this, loadSuccess](Request& r, bool success, std::int64_t,
                                            const std::string& error) {
            if (success) {
                auto texture = TakeDelivery(r);
                if (texture && img) {
                    // The member keeps the sprite alive while the image shows it; assigning it
                    // lets go of the sprite from the load before.
                    ownedSprite_ = CentredSprite(texture);
                    img->SetSprite(ownedSprite_);
                    img->SetPreserveAspect(true);
                    img->SetColor(Engine::Color::White());
                }
            } else if (error != kAborted) {
                ShowError(error);
            }
            HideLoading();
            if (success && loadSuccess) loadSuccess();
        });
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void NetImage::LoadWithIndicatorWithSpriteRender(
    const std::optional<Game::Models::ImageModel>& coverModel, Action loadSuccess) {
    ShowLoading();
    try {
        Engine::Rect rect;
        if (auto* rectTransform = gameObject().GetComponent<Engine::RectTransform>())
            rect = rectTransform->rect();
        // The size is taken when the load starts and captured by value, so a later layout change
        // does not affect this sprite. Fractions are cut off: 120.8 becomes 120.
        const int targetWidth = static_cast<int>(rect.width);
        const int targetHeight = static_cast<int>(rect.height);
        if (spriteRenderer) spriteRenderer->SetColor(kClear);
        std::string url = coverModel ? coverModel->URL().value_or("") : "";
        LoadCommon(url, [this, loadSuccess, targetWidth, targetHeight](
                            Request& r, bool success, std::int64_t, const std::string& error) {
            if (success) {
                auto texture = TakeDelivery(r);
                if (texture && spriteRenderer) {
                    ownedSprite_ = ConvertToSprite(texture, targetWidth, targetHeight);
                    spriteRenderer->SetSprite(ownedSprite_);
                    spriteRenderer->gameObject().SetActive(true);
                    spriteRenderer->SetColor(Engine::Color::White());
                }
            } else if (error != kAborted) {
                // Unlike the other two forms, this one only logs a failed load and opens no
                // dialog.
                Pelk::Utility::LogHelper::LogError("error:" + error);
            }
            HideLoading();
            if (loadSuccess) loadSuccess();
        });
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(
            std::current_exception(), Pelk::Global::ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
    }
}

void NetImage::ShowLoading() {
    if (!indicator) return;
    indicator->gameObject().SetActive(true);
    indicator->Play();
}

void NetImage::HideLoading() {
    if (!indicator) return;
    indicator->gameObject().SetActive(false);
    indicator->Pause();
}

std::shared_ptr<Engine::Sprite> NetImage::ConvertToSprite(
    const std::shared_ptr<Engine::Texture>& texture, int targetWidth, int targetHeight) {
    if (!texture) return nullptr;
    // Scaling makes a separate texture, so the cached payload, which others may share, keeps its
    // own size.
    auto scaled = Engine::ScaledCopy(*texture, targetWidth, targetHeight);
    if (!scaled) return nullptr;
    return CentredSprite(std::move(scaled));
}

void NetImage::OnDestroy() {
    // The request may still answer: its callback is dropped first, so that the cancellation
    // reaches nothing of this component, then the reference on the shown payload is given back.
    if (request) request->SetCallback({});
    ReleaseRequest();
    ownedSprite_.reset();
}

// Clearing referenced_ after UnRef keeps a repeated call, such as a load followed by destruction,
// from giving the same reference back twice.
void NetImage::ReleaseRequest() {
    if (referenced_) {
        referenced_->UnRef();
        referenced_.reset();
    }
    if (request) request->Cancel();
}

void NetImage::LoadCommon(const std::string& url, Completion completion) {
    // Done before the empty check, so an empty URL still stops the previous load and gives its
    // payload back.
    ReleaseRequest();
    if (url.empty()) return;
    request = std::make_shared<Texture2DRequest>(url);
    // The callback is set before Load, so an answer that came during Load would still find it.
    request->SetCallback(WhileAlive(std::move(completion)));
    request->Load(true, true, kTimeoutSeconds, true);
}

std::shared_ptr<Engine::Texture> NetImage::TakeDelivery(Request& r) {
    if (!r.Data) return nullptr;
    // The reference is taken even when the payload turns out not to be a texture, and
    // ReleaseRequest returns it either way. The assignment below overwrites referenced_ without
    // UnRef, so it counts on LoadCommon having released the earlier one.
    r.Data->Ref();
    referenced_ = r.Data;
    auto* texture = r.Data->DataAs<std::shared_ptr<Engine::Texture>>();
    return texture ? *texture : nullptr;
}

void NetImage::ShowError(const std::string& error) {
    // A dialog that cannot be made (its template missing) goes to the error funnel instead of
    // escaping into the request's callback.
    try {
        DialogManager::GetDialog<ErrorDialog>()->Init(error, nullptr, false).Show();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

NetImage::Completion NetImage::WhileAlive(Completion completion) {
    // The Ref is captured instead of relying on the bare pointer, because it tests false once the
    // component is gone.
    Engine::Ref<NetImage> self(this);
    return [self, completion = std::move(completion)](Request& r, bool success, std::int64_t code,
                                                      const std::string& error) {
        if (self) completion(r, success, code, error);
    };
}
