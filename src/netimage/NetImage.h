#pragma once
// NetImage: shows a remote picture in a raw image, an image or a sprite renderer, with a spinning
// indicator while it loads. The picture comes through the resource cache as a texture request, so
// repeated pictures come from memory or disk; the component holds one reference on the cached
// payload it shows and gives it back on its next load and when it is destroyed. A completion that
// arrives after the component is gone does nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "src/account/ImageModel.h"
#include "src/ui/LoadingIndicator.h"
#include "src/webcache/Texture2DRequest.h"

class NetImage : public Engine::MonoBehaviour {
public:
    using Action = std::function<void()>;

    // Template values.
    Engine::Ref<Engine::RawImage> rawImg;
    Engine::Ref<Engine::Image> img;
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    Engine::Ref<LoadingIndicator> indicator;
    // Above 0: the raw image form sizes the component to this width, keeping the picture's aspect.
    float prefectWidth = -1;

    void LoadWithIndicator(const std::string& url, Action loadSuccess = {});
    void LoadWithIndicatorForImg(const std::string& url, Action loadSuccess = {});
    // Loads the model's first address as a sprite of the component's rectangle size; loadSuccess
    // runs after a failed load too.
    void LoadWithIndicatorWithSpriteRender(
        const std::optional<Game::Models::ImageModel>& coverModel, Action loadSuccess = {});

    void ShowLoading();
    void HideLoading();

    // A new texture of the target size holding the texture scaled, and a sprite over all of it
    // pivoted at the centre; none without a texture.
    static std::shared_ptr<Engine::Sprite> ConvertToSprite(
        const std::shared_ptr<Engine::Texture>& texture, int targetWidth, int targetHeight);

    // The request of the current load (tests).
    const std::shared_ptr<Brask::Tools::UWebCache::Texture2DRequest>& CurrentRequest() const {
        return request;
    }

protected:
    void OnDestroy() override;

private:
    using Completion = std::function<void(Brask::Tools::UWebCache::Request& request, bool success,
                                          std::int64_t code, const std::string& error)>;
    // Gives back the reference taken on the shown payload and stops the current request.
    void ReleaseRequest();
    // Makes and loads the texture request of the URL (nothing for an empty one).
    void LoadCommon(const std::string& url, Completion completion);
    // Takes the reference on the delivered payload; the texture when the payload is one.
    std::shared_ptr<Engine::Texture> TakeDelivery(Brask::Tools::UWebCache::Request& request);
    void ShowError(const std::string& error);
    // The completion wrapped so that it does nothing once this component is gone.
    Completion WhileAlive(Completion completion);

    std::shared_ptr<Brask::Tools::UWebCache::Texture2DRequest> request;
    // The payload this component holds a reference on.
    std::shared_ptr<Brask::Tools::UWebCache::RequestData> referenced_;
    // The sprite (and texture) made for the image and sprite-renderer forms, dropped on the next
    // load and with the component.
    std::shared_ptr<Engine::Sprite> ownedSprite_;
};
