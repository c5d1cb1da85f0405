/*
 * Builds every output file in memory, together with the pictures and sounds they hold.
 * GenerateResources passes one ResourceSet through the Add helpers, and each appends its encoded
 * files and a matching picture. Bitmaps are rebuilt from their indexed image, so the set shows the
 * reduced colours, while icons keep the canvas as drawn.
 */
#include "resource_set.h"

#include "backdrop.h"
#include "bmp_writer.h"
#include "icon.h"
#include "palette.h"
#include "png_writer.h"
#include "sprites.h"
#include "title.h"

namespace artgen {

namespace {

// Sprites keep a pixel when it is covered at least this much (of 255); the rest is transparent.
constexpr int kSpriteOpaqueAlpha = 96;

// Coverage is recovered from the colour alone. This works because Quantize keeps (0, 0, 0) for
// transparent pixels and lifts other blacks.
Canvas CanvasOf(const IndexedImage& image)
{
    Canvas canvas(image.width, image.height, {}, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t i = image.indexes[static_cast<std::size_t>(y * image.width + x)];
            const Rgb& c = image.palette[i];
            canvas.Set(x, y, c, c == Rgb {} ? 0 : 255);
        }
    return canvas;
}

// Sixteen entries leave 15 visible colours beside the transparent black.
void AddSprite(ResourceSet& set, const std::string& name, const Canvas& drawn)
{
    const IndexedImage image = Quantize(drawn.Width(), drawn.Height(), FlattenOverBlack(drawn, kSpriteOpaqueAlpha), 16);
    set.files.push_back({ "bitmaps/" + name + ".bmp", EncodeBmp4(image) });
    set.bitmaps.push_back({ name, CanvasOf(image) });
}

// With a cutoff of 1, only pixels without coverage become pure black; fainter edges are blended
// over black.
void AddPicture(ResourceSet& set, const std::string& name, const Canvas& drawn)
{
    const IndexedImage image = Quantize(drawn.Width(), drawn.Height(), FlattenOverBlack(drawn, 1), 256);
    set.files.push_back({ "bitmaps/" + name + ".bmp", EncodeBmpRle8(image) });
    Canvas stored = CanvasOf(image);
    // The big pictures are not sprites: black in them is shown as black.
    for (int y = 0; y < stored.Height(); ++y)
        for (int x = 0; x < stored.Width(); ++x)
            if (stored.AlphaAt(x, y) == 0)
                stored.Set(x, y, {}, 255);
    set.bitmaps.push_back({ name, stored });
}

// The BMP takes the flattened colours with a hard edge, the PNG the original coverage. Size 16
// yields both files, size 22 only the PNG.
void AddIcon(ResourceSet& set, int size)
{
    const Canvas drawn = MakeIcon(size);
    const std::string name = "QRXIcon-" + std::to_string(size);
    const std::vector<Rgb> flat = FlattenOverBlack(drawn, kSpriteOpaqueAlpha);
    if (IsWindowIconSize(size))
        set.files.push_back({ "icons/" + name + ".bmp", EncodeBmp24(size, size, flat) });
    set.files.push_back({ "icons/" + name + ".png", EncodePng(drawn, true) });
    set.icons.push_back({ name, drawn });
}

} // namespace

// The order of these calls fixes the order of set.bitmaps, which has to follow the resource table.
ResourceSet GenerateResources()
{
    ResourceSet set;
    AddPicture(set, "BACKGRND", MakeBackdrop());
    AddPicture(set, "QXTITLE", MakeTitle());
    AddSprite(set, "BALL", MakeBall());
    for (int i = 1; i <= 3; ++i)
        AddSprite(set, "BASE" + std::to_string(i), MakePaddle(i));
    for (int i = 1; i <= 9; ++i)
        AddSprite(set, "BRICK" + std::to_string(i), MakeBrick(i));
    AddSprite(set, "COIN", MakeCoin());
    AddSprite(set, "RUBY", MakeRuby());
    AddSprite(set, "DIAMOND", MakeDiamond());
    for (int size : kIconSizes)
        AddIcon(set, size);
    // The sounds must be in the set before the loop encodes them into files.
    set.sounds = { MakePaddleKnock(), MakeBrickClick(), MakeBonusChime(), MakeGameOverTone() };
    for (const Sound& s : set.sounds)
        set.files.push_back({ "sounds/" + s.fileName, EncodeWav(s.samples) });
    return set;
}

} // namespace artgen
