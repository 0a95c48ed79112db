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

}  // namespace quib
