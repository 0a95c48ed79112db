#include "app/print.h"
#include "config/options.h"

namespace quib {

std::array<Rgb, 20> cr;

void setcolors() {
  // Displays with fewer than 16 bits per pixel get darker shades that still
  // read well with few colours.
  const bool few = ws().colourDepth() < 16;
  const Rgb normal{0, 0, 0};
  const Rgb feedback = few ? Rgb{15, 47, 95} : Rgb{45, 67, 165};
  const Rgb info{0, 143, 0};
  const Rgb notice = few ? Rgb{95, 47, 47} : Rgb{135, 77, 77};
  cr[0] = normal;
  cr[1] = feedback;
  cr[2] = info;
  cr[3] = {255, 0, 0};
  cr[4] = notice;
  cr[5] = {159, 0, 159};
  cr[6] = {255, 255, 255};
  if (opt.colors) {
    const Rgb text = ws().systemTextColour();
    for (int i = 0; i <= 5; ++i) cr[i] = text;
    cr[6] = ws().systemWindowColour();
  }
  cr[7] = cr[1];
  cr[8] = cr[9] = cr[10] = cr[2];
  cr[11] = ws().workspaceColour();
  cr[12] = {255, 0, 0};
  cr[13] = {0, 192, 0};
  for (int i = 14; i <= 19; ++i) cr[i] = cr[0];
}

Rgb codeColour(int number) {
  // The sixteen colours every client knows, then the 99-colour extension.
  static constexpr std::uint32_t table[99] = {
      0xffffff, 0x000000, 0x00007f, 0x009300, 0xff0000, 0x7f0000, 0x9c009c, 0xfc7f00, 0xffff00,
      0x00fc00, 0x009393, 0x00ffff, 0x0000fc, 0xff00ff, 0x7f7f7f, 0xd2d2d2, 0x470000, 0x472100,
      0x474700, 0x324700, 0x004700, 0x00472c, 0x004747, 0x002747, 0x000047, 0x2e0047, 0x470047,
      0x47002a, 0x740000, 0x743a00, 0x747400, 0x517400, 0x007400, 0x007449, 0x007474, 0x004074,
      0x000074, 0x4b0074, 0x740074, 0x740045, 0xb50000, 0xb56300, 0xb5b500, 0x7db500, 0x00b500,
      0x00b571, 0x00b5b5, 0x0063b5, 0x0000b5, 0x7500b5, 0xb500b5, 0xb5006b, 0xff0000, 0xff8c00,
      0xffff00, 0xb2ff00, 0x00ff00, 0x00ffa0, 0x00ffff, 0x008cff, 0x0000ff, 0xa500ff, 0xff00ff,
      0xff0098, 0xff5959, 0xffb459, 0xffff71, 0xcfff60, 0x6fff6f, 0x65ffc9, 0x6dffff, 0x59b4ff,
      0x5959ff, 0xc459ff, 0xff66ff, 0xff59bc, 0xff9c9c, 0xffd39c, 0xffff9c, 0xe2ff9c, 0x9cff9c,
      0x9cffdb, 0x9cffff, 0x9cd3ff, 0x9c9cff, 0xdc9cff, 0xff9cff, 0xff94d3, 0x000000, 0x131313,
      0x282828, 0x363636, 0x4d4d4d, 0x656565, 0x818181, 0x9f9f9f, 0xbcbcbc, 0xe2e2e2, 0xffffff,
  };
  const std::uint32_t c = table[number >= 0 && number < 99 ? number : 1];
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
          static_cast<std::uint8_t>(c)};
}

}  // namespace quib
