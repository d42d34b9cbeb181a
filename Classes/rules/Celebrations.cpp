#include "rules/Celebrations.h"

#include "rules/Editions.h"

#include <array>

namespace rules {

namespace {

using ProfileColumns = std::array<CelebrationPoint, CelebrationPositions::kProfiles>;

// One row per point, one column per screen profile.
//
// Points 19 and 20 of the 1136x640 column are profile 0's shifted right like every other point of that column
// (by 87). The values first given for them, (523, 352) and (577, 200), were a copy of the 1024x768 grass
// monkey and a pair of legs standing on a monkey's head among the standing monkeys.
const ProfileColumns kMonkeyPoints[] = {
    {{{94, 79}, {45, 93}, {178, 78}, {201, 88}, {153, 98}}},          // 1 big monkey
    {{{124, 142}, {84, 170}, {211, 142}, {239, 160}, {194, 177}}},    // 2 monkey behind tree 3
    {{{590, 109}, {664, 130}, {676, 109}, {762, 122}, {775, 136}}},   // 3 seated monkey 1
    {{{601, 190}, {670, 228}, {687, 190}, {774, 214}, {778, 238}}},   // 4 seated monkey 2
    {{{134, 148}, {96, 178}, {220, 148}, {248, 167}, {204, 185}}},    // 5 monkey behind tree 2
    {{{777, 581}, {868, 697}, {862, 580}, {971, 653}, {1008, 726}}},  // 6 tree monkey 1
    {{{797, 509}, {893, 611}, {883, 509}, {995, 573}, {1034, 636}}},  // 7 tree monkey 2
    {{{165, 593}, {133, 712}, {252, 593}, {285, 668}, {246, 742}}},   // 8 arm monkey, arm 1
    {{{176, 534}, {147, 641}, {262, 534}, {296, 601}, {258, 668}}},   // 9 arm monkey, arm 2
    {{{390, 110}, {403, 131}, {476, 109}, {536, 123}, {525, 137}}},   // 10 standing monkey 1
    {{{434, 186}, {457, 224}, {520, 186}, {586, 210}, {582, 229}}},   // 11 standing monkey 2
    {{{791, 126}, {885, 150}, {878, 125}, {989, 141}, {1028, 157}}},  // 12 monkey 6, arm 1
    {{{781, 165}, {873, 198}, {867, 165}, {976, 186}, {1016, 206}}},  // 13 monkey 6, arm 2
    {{{103, 150}, {61, 180}, {192, 150}, {217, 169}, {170, 188}}},    // 14 closed eyes of monkey behind tree 3
    {{{772, 199}, {863, 239}, {860, 200}, {970, 224}, {1006, 249}}},  // 15 closed eyes of monkey 6
    {{{164, 589}, {134, 706}, {252, 589}, {286, 662}, {245, 736}}},   // 16 closed eyes of arm monkey
    {{{166, 547}, {134, 656}, {253, 547}, {285, 615}, {247, 684}}},   // 17 arm monkey, arm 3
    {{{790, 144}, {884, 173}, {878, 144}, {987, 162}, {1027, 180}}},  // 18 monkey 6, arm 3
    {{{489, 293}, {523, 352}, {576, 293}, {648, 330}, {651, 366}}},   // 19 monkey with grass (see above)
    {{{628, 396}, {689, 475}, {715, 396}, {804, 446}, {824, 495}}},   // 20 monkey legs (see above)
    {{{475, 60}, {505, 71}, {562, 60}, {653, 71}, {633, 75}}},        // 21 celebration character 1
    {{{378, 253}, {390, 304}, {466, 253}, {523, 297}, {513, 316}}},   // 22 celebration character 2
    {{{676, 255}, {748, 306}, {764, 255}, {766, 325}, {885, 319}}},   // 23 celebration character 3
    {{{350, 324}, {355, 389}, {437, 324}, {513, 438}, {476, 405}}},   // 24 celebration character 4
    {{{616, 362}, {675, 434}, {704, 362}, {880, 367}, {810, 452}}},   // 25 celebration character 5
    {{{825, 329}, {926, 395}, {912, 329}, {1025, 396}, {1071, 411}}}, // 26 celebration character 6
    {{{390, 425}, {404, 510}, {478, 425}, {621, 492}, {527, 532}}},   // 27 celebration character 7
    {{{583, 612}, {635, 735}, {671, 612}, {745, 694}, {768, 765}}},   // 28 celebration character 8
};

const ProfileColumns kDinosaurPoints[] = {
    {{{62, 0}, {11, 0}, {120, 0}, {120, 0}, {68, 0}}},                // 1 big dinosaur (y always 0)
    {{{807, 144}, {904, 172}, {982, 144}, {1077, 161}, {1116, 180}}}, // 2 right dinosaur
    {{{590, 151}, {644, 181}, {765, 151}, {834, 169}, {846, 189}}},   // 3 right dinosaur's face
    {{{172, 453}, {141, 544}, {230, 453}, {243, 510}, {205, 566}}},   // 4 big dinosaur's eyes
    {{{128, 333}, {90, 400}, {186, 333}, {194, 375}, {150, 417}}},    // 5 butterfly
    {{{230, 431}, {212, 517}, {288, 431}, {309, 485}, {278, 539}}},   // 6 big dinosaur's smoke
    {{{472, 27}, {502, 32}, {560, 27}, {631, 30}, {630, 33}}},        // 7 flowers 1
    {{{456, 36}, {483, 43}, {544, 36}, {613, 40}, {610, 45}}},        // 8 flowers 2
    {{{588, 143}, {642, 172}, {763, 143}, {832, 160}, {844, 180}}},   // 9 right dinosaur's face, mouth open
    {{{614, 175}, {673, 210}, {789, 175}, {861, 196}, {876, 220}}},   // 10 right dinosaur's eyes
    {{{500, 128}, {536, 154}, {675, 128}, {733, 144}, {735, 160}}},   // 11 fire 1
    {{{443, 150}, {473, 181}, {618, 150}, {669, 169}, {669, 188}}},   // 12 fire 2
    {{{512, 172}, {550, 207}, {687, 172}, {746, 194}, {750, 216}}},   // 13 small dinosaur's smoke
};

const ProfileColumns kFrogPoints[] = {
    {{{175, 131}, {145, 164}, {263, 131}, {298, 147}, {258, 164}}},  // 1 left frog's body
    {{{171, 282}, {145, 338}, {259, 282}, {293, 317}, {253, 352}}},  // 2 left frog's face at rest
    {{{622, 65}, {687, 78}, {710, 65}, {800, 73}, {816, 81}}},       // 3 right frog's body
    {{{609, 152}, {671, 183}, {697, 152}, {786, 171}, {800, 190}}},  // 4 right frog's face at rest
    {{{338, 456}, {346, 548}, {426, 456}, {481, 514}, {462, 570}}},  // 5 first insect's end point
    {{{171, 284}, {145, 341}, {259, 284}, {293, 319}, {252, 354}}},  // 6 left face, picture 04
    {{{174, 287}, {148, 345}, {262, 287}, {296, 323}, {256, 359}}},  // 7 left face, picture 03
    {{{176, 295}, {151, 354}, {264, 295}, {299, 332}, {259, 368}}},  // 8 left face, picture 02
    {{{178, 295}, {153, 354}, {266, 295}, {301, 332}, {261, 369}}},  // 9 left face, picture 01
    {{{250, 323}, {240, 388}, {338, 323}, {382, 363}, {351, 404}}},  // 10 left tongue, piece 03
    {{{274, 359}, {269, 431}, {362, 359}, {409, 404}, {381, 449}}},  // 11 left tongue, piece 02
    {{{327, 434}, {333, 521}, {415, 434}, {469, 488}, {448, 542}}},  // 12 left tongue, piece 01
    {{{158, 484}, {130, 581}, {246, 484}, {279, 544}, {237, 605}}},  // 13 dancing insect 1
    {{{512, 603}, {554, 724}, {600, 603}, {677, 678}, {679, 753}}},  // 14 dancing insect 2
    {{{643, 441}, {712, 530}, {731, 441}, {824, 496}, {843, 551}}},  // 15 dancing insect 3
    {{{785, 237}, {883, 285}, {873, 237}, {984, 267}, {1021, 297}}}, // 16 dancing insect 4
    {{{474, 74}, {509, 89}, {562, 74}, {634, 84}, {632, 93}}},       // 17 dancing insect 5
    {{{175, 242}, {150, 291}, {263, 242}, {298, 274}, {258, 302}}},  // 18 left face with butterfly eyes
    {{{618, 176}, {682, 212}, {706, 176}, {796, 198}, {812, 220}}},  // 19 right face with butterfly eyes
    {{{476, 284}, {501, 345}, {564, 284}, {636, 319}, {634, 355}}},  // 20 second insect's end point
    {{{533, 192}, {580, 230}, {621, 192}, {700, 216}, {705, 239}}},  // 21 right tongue, piece 03
    {{{520, 211}, {564, 253}, {608, 211}, {686, 237}, {689, 263}}},  // 22 right tongue, piece 02
    {{{487, 254}, {525, 305}, {575, 254}, {649, 286}, {648, 318}}},  // 23 right tongue, piece 01
    {{{771, 59}, {866, 71}, {859, 59}, {968, 67}, {1003, 74}}},      // 24 worm
    {{{609, 154}, {671, 185}, {697, 154}, {786, 173}, {800, 192}}},  // 25 right face, picture 04
    {{{608, 157}, {670, 189}, {696, 157}, {785, 177}, {799, 196}}},  // 26 right face, picture 03
    {{{606, 164}, {668, 197}, {694, 164}, {783, 184}, {797, 205}}},  // 27 right face, picture 02
    {{{605, 164}, {666, 197}, {693, 164}, {781, 185}, {795, 205}}},  // 28 right face, picture 01
    {{{391, 27}, {410, 32}, {479, 27}, {541, 31}, {528, 34}}},       // 29 grass 1
    {{{828, 28}, {900, 34}, {889, 28}, {1002, 32}, {1040, 35}}},     // 30 grass 2
};

template <std::size_t N> std::vector<CelebrationPoint> column(const ProfileColumns (&rows)[N], int profile) {
    std::vector<CelebrationPoint> points(N);
    if (profile >= 0 && profile < CelebrationPositions::kProfiles) {
        for (std::size_t i = 0; i < N; ++i) {
            points[i] = rows[i][static_cast<std::size_t>(profile)];
        }
    }
    return points;
}

} // namespace

Celebration celebrationForEdition(int edition) {
    return editionRow(edition).celebration;
}

std::string celebrationLevelKey(Celebration celebration, int level) {
    switch (celebration) {
    case Celebration::Dinosaurs:
        return level == 0 ? "end2" : "end1";
    case Celebration::Monkeys:
    case Celebration::Frogs:
        return level >= 0 && level <= 3 ? "end" + std::to_string(level + 1) : std::string();
    case Celebration::Rocket:
        break;
    }
    return std::string();
}

CelebrationPositions CelebrationPositions::forProfile(Celebration celebration, int profile) {
    CelebrationPositions positions;
    switch (celebration) {
    case Celebration::Monkeys:
        positions.points_ = column(kMonkeyPoints, profile);
        break;
    case Celebration::Dinosaurs:
        positions.points_ = column(kDinosaurPoints, profile);
        break;
    case Celebration::Frogs:
        positions.points_ = column(kFrogPoints, profile);
        break;
    case Celebration::Rocket:
        break;
    }
    return positions;
}

CelebrationPoint CelebrationPositions::point(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > points_.size()) {
        return CelebrationPoint();
    }
    return points_[static_cast<std::size_t>(n - 1)];
}

} // namespace rules
