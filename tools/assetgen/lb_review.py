"""Review pictures (not shipped): a contact sheet of every image and frame with its name, and
mock-ups of the screens composed from the generated art at the positions the game uses."""
import os
import plistlib

import cairo

import lb_layout as L
from lb_draw import set_font, surface


def _checker(ctx, x, y, w, h, s=8):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    for j in range(int(h // s) + 1):
        for i in range(int(w // s) + 1):
            v = 0.80 if (i + j) % 2 else 0.68
            ctx.set_source_rgb(v, v, v)
            ctx.rectangle(x + i * s, y + j * s, s, s)
            ctx.fill()
    ctx.restore()


def contact_sheet(path, rendered):
    cw, ch, lab = 190, 150, 30
    cols = 12
    groups = {}
    for name, where, s in rendered:
        groups.setdefault(where, []).append((name, s))
    rows = sum((len(v) + cols - 1) // cols for v in groups.values())
    W = cols * cw + 20
    H = rows * (ch + lab) + len(groups) * 40 + 20
    out, ctx = surface(W, H)
    ctx.set_source_rgb(0.14, 0.12, 0.10)
    ctx.paint()
    y = 10
    for where in sorted(groups):
        ctx.set_source_rgb(1, 0.85, 0.4)
        set_font(ctx, 22)
        ctx.move_to(12, y + 26)
        ctx.show_text(where)
        y += 40
        items = sorted(groups[where])
        for k, (name, s) in enumerate(items):
            cx = 10 + (k % cols) * cw
            if k and k % cols == 0:
                y += ch + lab
            _checker(ctx, cx + 4, y, cw - 8, ch)
            w, h = s.get_width(), s.get_height()
            f = min(1.0, (cw - 12) / w, (ch - 4) / h)
            ctx.save()
            ctx.translate(cx + (cw - w * f) / 2, y + (ch - h * f) / 2)
            ctx.scale(f, f)
            ctx.set_source_surface(s, 0, 0)
            ctx.get_source().set_filter(cairo.FILTER_GOOD)
            ctx.paint()
            ctx.restore()
            set_font(ctx, 11, bold=False)
            label = name if len(name) <= 30 else name[:28] + ".."
            ctx.set_source_rgb(1, 1, 1)
            ctx.move_to(cx + 6, y + ch + 13)
            ctx.show_text(label)
            ctx.set_source_rgb(0.7, 0.7, 0.7)
            ctx.move_to(cx + 6, y + ch + 26)
            ctx.show_text("%d x %d" % (w, h))
        y += ch + lab
    out.write_to_png(path)


class Screen:
    """A 960 x 640 mock in design coordinates (origin bottom-left), drawn in z order."""

    def __init__(self, images):
        self.images = images
        self.items = []

    def sprite(self, name, x, y, anchor=(0.5, 0.5), z=0, scale=(1.0, 1.0), alpha=1.0, child=None):
        self.items.append((z, len(self.items), ("sprite", name, x, y, anchor, scale, alpha, child)))

    def label(self, txt, x, y_top, w, h, size, colour=(255, 255, 255), align="center", z=3):
        self.items.append((z, len(self.items), ("label", txt, x, y_top, w, h, size, colour, align)))

    def render(self, path):
        s, ctx = surface(L.W, L.H)
        ctx.set_source_rgb(0, 0, 0)
        ctx.paint()
        for _, _, it in sorted(self.items, key=lambda t: (t[0], t[1])):
            if it[0] == "sprite":
                _, name, x, y, anchor, scale, alpha, child = it
                img = self.images[name]
                w, h = img.get_width() * scale[0], img.get_height() * scale[1]
                left, top = x - anchor[0] * w, L.H - (y + (1 - anchor[1]) * h)
                ctx.save()
                ctx.translate(left, top)
                ctx.scale(*scale)
                ctx.set_source_surface(img, 0, 0)
                ctx.paint_with_alpha(alpha)
                if child:
                    c = self.images[child]
                    ctx.set_source_surface(c, (img.get_width() - c.get_width()) / 2,
                                           (img.get_height() - c.get_height()) / 2)
                    ctx.paint()
                ctx.restore()
            else:
                _, txt, x, y_top, w, h, size, colour, align = it
                set_font(ctx, size, bold=False)
                lines = txt.split("\n")
                fe = ctx.font_extents()
                total = fe[2] * len(lines)
                for i, ln in enumerate(lines):
                    ext = ctx.text_extents(ln)
                    if align == "center":
                        tx = x + (w - ext.x_advance) / 2
                    elif align == "right":
                        tx = x + w - ext.x_advance
                    else:
                        tx = x
                    ty = L.H - y_top + (h - total) / 2 + fe[0] + i * fe[2]
                    ctx.move_to(tx, ty)
                    ctx.set_source_rgb(*[c / 255.0 for c in colour])
                    ctx.show_text(ln)
        s.write_to_png(path)


TL = (0.0, 1.0)


def slot_screen(images, prefix, global_data, window, lines_on=(1, 4, 5), banner=True):
    sc = Screen(images)
    sc.sprite("ThemeBackground%s@2x.png" % prefix, 480, 320, z=-1)
    sc.sprite("ThemeForegound%s@2x.png" % prefix, 480, 137, z=1)
    sc.sprite("%sbottom.png" % prefix, 483, 320, z=-1)
    for k, x in enumerate(L.REEL_X):
        for r, y in enumerate(L.ROW_Y):
            sc.sprite("%s%d.png" % (prefix, window[r][k]), x, y, z=0)
        # the symbol below the window, hidden by the sill
        sc.sprite("%s%d.png" % (prefix, window[(k + 1) % 3][k]), x, 70, z=0)
    sc.sprite("TopBorder@2x.png", 480, 640, anchor=(0.5, 1), z=2)
    sc.sprite("BottomBorder@2x.png", 480, 0, anchor=(0.5, 0), z=2)
    H = L.H
    sc.sprite("SpinButton@2x.png", 885, 68, z=2)
    sc.sprite("HomeButton@2x.png", 43, H - 39, z=2)
    sc.sprite("PayTableButton@2x.png", 2, H - 530, TL, 2, child="PayTableWord@2x.png")
    sc.sprite("LinesBorder@2x.png", 112, H - 526, TL, 2)
    sc.label("20", 128, H - 538, 84, 42, 32)
    sc.sprite("LinesButton@2x.png", 112, H - 578, TL, 2, child="LinesWord@2x.png")
    sc.sprite("LinesBorder@2x.png", 234, H - 526, TL, 2)
    sc.label("10", 250, H - 538, 84, 42, 32)
    sc.sprite("BetButton@2x.png", 234, H - 578, TL, 2, child="BetWord@2x.png")
    sc.sprite("TotalBet@2x.png", 360, H - 530, TL, 2)
    sc.label("200", 416, H - 540, 166, 42, 32)
    sc.sprite("MaxBetButton@2x.png", 360, H - 580, TL, 2, child="MaxBetWord@2x.png")
    sc.sprite("Win@2x.png", 596, H - 530, TL, 2)
    sc.sprite("winlabel@2x.png", 608, H - 552, TL, 2)
    sc.label("1250", 634, H - 540, 160, 42, 32)
    sc.sprite("BoosterButton@2x.png", 596, H - 580, TL, 2, child="BoosterWord@2x.png")
    sc.sprite("Money@2x.png", 88, H - 12, TL, 2)
    sc.label("2589000", 144, H - 8, 170, 68, 32)
    sc.sprite("BuyButton@2x.png", 314, H - 18, TL, 2)
    sc.sprite("ExpBottom@2x.png", 434, H - 16, TL, 2)
    sc.sprite("ExpProgressBar296@2x.png", 434, H - 16, TL, 2, scale=(0.6, 1.0))
    sc.label("35000", 480, H - 8, 232, 68, 32)
    sc.sprite("LevelIcon@2x.png", 414, H - 2, TL, 2)
    sc.label("12", 420, H - 14, 58, 58, 32, colour=(245, 0, 0))
    sc.sprite("BoosterBorder@2x.png", 732, H - 4, TL, 2, scale=(1.0, 0.96))
    sc.sprite("Click@2x.png", 744, H - 12, TL, 2)
    sc.label("02:45", 816, H - 8, 110, 68, 36, align="left")
    lp = global_data["LinesPositionData"]
    for e in lp["20"]:
        sc.sprite("NumIcon%d@2x.png" % e["ID"], 2 * e["X"], H - 2 * e["Y"], TL, 2)
    for e in lp["20Line"]:
        if e["ID"] in lines_on:
            sc.sprite("Line%d@2x.png" % e["ID"], 2 * e["X"], H - 2 * e["Y"], TL, 1)
    if banner:
        bh = images["Dialog@2x.png"].get_height()
        by = H - (80 - bh * 0.5) - bh
        sc.sprite("Dialog@2x.png", 480, by, z=1)
        sc.sprite("DialogFreeSpin@2x.png", 480 - 170 + 150, by - bh / 2 + 24, z=1)
        sc.label("7", 480 - 170 + 198, by - bh / 2 + 42, 120, 40, 28, z=1)
    return sc


def lobby_screen(images):
    sc = Screen(images)
    H = L.H
    sc.sprite("HomeBackground@2x.png", 480, 320, z=0)
    sc.sprite("HomeTopBorder@2x.png", 480, 640, anchor=(0.5, 1), z=0)
    sc.sprite("HomeBottomBorder@2x.png", 480, 0, anchor=(0.5, 0), z=0)
    spots = [(110, 544), (292, 544), (488, 544), (682, 544), (110, 326), (292, 326),
             (488, 326), (682, 326)]
    for (x, y) in spots:
        sc.sprite("slotmini@2x.png", x, y, TL, 0)
    sc.sprite("MatchButton@2x.png", 122, 482, TL, 2)
    digits = [[("1", 342, 470)], [("5", 538, 470)], [("1", 720, 470), ("0", 746, 470)],
              [("2", 150, 252), ("0", 174, 250)], [("5", 334, 252), ("0", 360, 252)],
              [("1", 512, 252), ("0", 538, 252), ("0", 564, 252)],
              [("5", 710, 252), ("0", 736, 252), ("0", 762, 252)]]
    for group in digits:
        for (d, x, y) in group:
            sc.sprite("betlabel%s@2x.png" % d, x, y, TL, 2)
    sc.sprite("Money@2x.png", 8, 632, TL, 2)
    sc.sprite("ExpBottom@2x.png", 434, 624, TL, 2)
    sc.sprite("ExpProgressBar296@2x.png", 434, 624, TL, 2, scale=(0.5, 1))
    sc.label("3000", 24, 652, 255, 102, 32)
    sc.sprite("BuyButton@2x.png", 230, 626, TL, 2)
    sc.sprite("LevelIcon@2x.png", 420, 638, TL, 2)
    sc.label("1", 424, 620, 60, 39.6, 32, colour=(255, 0, 0))
    sc.label("3500", 514, 622, 174, 39.6, 32)
    sc.sprite("freecoinsbutton2@2x.png", 20, 570, TL, 1)
    sc.sprite("Setting.png", 888, 634, TL, 2)
    sc.sprite("rankButton@2x.png", 794, 634, TL, 2)
    sc.sprite("BonusCoinWord.png", 790, 96, TL, 2)
    sc.sprite("BonusCountDownBorder.png", 770, 54, TL, 2, scale=(0.9, 0.9))
    sc.label("02:59:59", 752, 54, 225, 44, 34)
    _ = H
    return sc


def lobby_collect(images):
    sc = lobby_screen(images)
    sc.items = [it for it in sc.items if not (it[2][0] == "sprite" and it[2][1] ==
                                              "BonusCountDownBorder.png")
                and not (it[2][0] == "label" and it[2][1] == "02:59:59")]
    sc.sprite("CollectBonusButton@2x.png", 768, 54, TL, 2)
    sc.sprite("CollectBonusWord@2x.png", 796, 50, TL, 2)
    return sc


def bonus_screen(images, prefix, scores):
    sc = slot_screen(images, prefix, BONUS_GLOBAL[0], [[1, 2, 3, 4, 5], [6, 7, 8, 9, 1],
                                                        [100, 100, 100, 2, 3]], lines_on=(),
                     banner=False)
    sc2 = Screen(images)
    sc2.items = list(sc.items)
    sc2.sprite("__shade__", 480, 320, z=3)
    sc2.sprite("BonusGameBottom.png", 480, 320, z=4)
    cells = [(230, 400), (394, 400), (558, 400), (722, 400), (146, 216), (310, 216), (474, 216),
             (638, 216), (802, 216)]
    for i, (x, y) in enumerate(cells):
        sc2.sprite("SymbolBorder.png", x, y, z=5)
        sc2.sprite("%s%d.png" % (prefix, i + 1), x, y, z=5)
        if i in (1, 5):
            sc2.sprite("BonusGameScore%d.png" % scores[i % len(scores)], x, y, z=6)
        elif i in (3, 7):
            sc2.sprite("BonusGameScore%dRed.png" % scores[(i + 3) % len(scores)], x, y, z=6)
    sc2.label("1", 102 - 60, 76 + 40, 120, 80, 72, colour=(0, 255, 0), z=7)
    sc2.label("60", 574 - 80, 50 + 30, 160, 60, 48, colour=(255, 228, 0), z=7)
    sc2.label("500", 850 - 90, 50 + 30, 180, 60, 48, colour=(255, 228, 0), z=7)
    return sc2


BONUS_GLOBAL = [None]


def paytable_screen(images, prefix, paytable):
    sc = Screen(images)
    H = L.H
    sc.sprite("BuyViewFrame@2x.png", 0, 0, (0, 0), -1)
    sc.sprite("BackToGame@2x.png", 300, H - 558, TL, 2)
    sc.sprite("PrevGray@2x.png", 68, H - 558, TL, 2)
    sc.sprite("Next@2x.png", 674, H - 558, TL, 2)
    sc.label("PAYTABLE", 276, H, 750, 162, 82, colour=(111, 42, 149), align="left")
    sc.label("All line payouts are multiplied by line...", 202, H - 84, 750, 80, 32,
             colour=(255, 255, 0), align="left")
    spots = {1: (372, H - 126)}
    for k, sid in enumerate((2, 3, 4, 5)):
        spots[sid] = ((56, 278, 496, 716)[k], H - 266)
    for k, sid in enumerate((6, 7, 8, 9)):
        spots[sid] = ((56, 278, 496, 716)[k], H - 416)
    for sid, (x, y) in spots.items():
        sc.sprite("%s%d.png" % (prefix, sid), x, y, TL, 1, scale=(6 / 7.0, 6 / 7.0))
        for n, (y1, y2) in zip((5, 4, 3, 2), ((-2, -12), (-30, -40), (-58, -68), (-86, -96))):
            sc.label(str(n), x + 124, y + y1, 30, 40, 28, colour=(255, 255, 0), align="left")
            sc.label(str(paytable[str(sid)]["%dinaR" % n]), x + 150, y + y2, 100, 40, 16,
                     align="left")
    return sc


def paylines_page(images):
    sc = Screen(images)
    H = L.H
    sc.sprite("BuyViewFrame@2x.png", 0, 0, (0, 0), -1)
    sc.sprite("BackToGame@2x.png", 300, H - 558, TL, 2)
    sc.sprite("Prev@2x.png", 68, H - 558, TL, 2)
    sc.sprite("Next@2x.png", 674, H - 558, TL, 2)
    sc.label("PAYLINES", 288, H, 900, 162, 82, colour=(255, 255, 0), align="left")
    xs = (46, 228, 408, 576, 746)
    ys = (H - 146, H - 250, H - 350, H - 450)
    s = 0.875
    for lid in range(1, 21):
        x, y = xs[(lid - 1) % 5], ys[(lid - 1) // 5]
        sc.label(str(lid), x + s * -20, y + 20 * s, 60 * s, 40 * s, 28 * s, align="right")
        sc.sprite("linethumbnail%d.png" % lid, x + 45 * s + 20, y - 28 * s + 20, (0.5, 0.5), 1,
                  scale=(0.39119804 * s, 0.39516130 * s))
    return sc


def booster_screen(images):
    sc = Screen(images)
    H = L.H
    sc.sprite("__shade__", 480, 320, z=-2)
    sc.sprite("boosteruseview@2x.png", 58, H - 94, TL, -1)
    sc.sprite("close@2x.png", 872, H - 70, TL, 3)
    sc.sprite("add booostersbutton@2x.png", 330, H - 512, TL, 0)
    for k, (x, tx) in enumerate(zip((74, 274, 472, 670), (110, 306, 506, 706))):
        sc.label(str((5, 0, 12, 3)[k]), x, H - 424, 225, 40, 32)
        sc.sprite("cancel@2x.png" if k == 1 else "use@2x.png", tx, H - 324, TL, 0)
    return sc


def shop_coins(images):
    sc = Screen(images)
    H = L.H
    sc.sprite("BuyViewFrame@2x.png", 0, 0, (0, 0), -1)
    sc.sprite("coins.png", 64, H - 24, TL, 1)
    sc.sprite("boosters@2x.png", 354, H - 24, TL, 1, alpha=0.6)
    sc.sprite("close@2x.png", 888, H - 50, TL, 3)
    sc.sprite("FREECOINS@2x.png", 656, H - 2, TL, 3)
    sc.sprite("buycoinbackground.png", 40, 30, (0, 0), 2)
    rows = [("250000+", "100free@2x.png", "500000"), ("100000+", "80free@2x.png", "180000"),
            ("30000+", "50free@2x.png", "45000"), ("14000+", "30free@2x.png", "18200"),
            ("6000+", "20free@2x.png", "7200"), ("2000+", "10free@2x.png", "2200")]
    ys = dict(base=(128, 210, 292, 376, 456, 542), badge=(102, 188, 266, 350, 428, 516),
              eq=(96, 178, 262, 344, 424, 512), tot=(104, 186, 268, 352, 432, 518),
              btn=(102, 184, 264, 350, 432, 514))
    for k, (base, badge, tot) in enumerate(rows):
        sc.sprite("transparentBt.png", 90, H - ys["btn"][k], TL, 3)
        sc.label(base, -184, H - ys["base"][k], 450, 60, 28, colour=(111, 42, 149), align="right")
        sc.sprite(badge, 282, H - ys["badge"][k], TL, 3)
        sc.label("=", 400, H - ys["eq"][k], 60, 60, 50, colour=(111, 42, 149))
        sc.label(tot, 486, H - ys["tot"][k], 900, 60, 50, colour=(111, 42, 149), align="left")
    return sc


def shop_boosters(images):
    sc = Screen(images)
    H = L.H
    sc.sprite("BuyViewFrame@2x.png", 0, 0, (0, 0), -1)
    sc.sprite("coins.png", 64, H - 24, TL, 1, alpha=0.6)
    sc.sprite("boosters@2x.png", 354, H - 24, TL, 1)
    sc.sprite("close@2x.png", 888, H - 50, TL, 3)
    sc.sprite("FREECOINS@2x.png", 656, H - 2, TL, 3)
    sc.sprite("buyboosterbackground.png", 40, 30, (0, 0), 2)
    for k, y in enumerate((124, 240, 356, 470)):
        sc.sprite("x%d%s@2x.png" % ((2, 3, 5, 10)[k], "" if k == 0 else "dark"), 80, H - y, TL, 3)
    sc.sprite("boosterbuychoice@2x.png", 232, H - 122, TL, 3)
    for (x, y), (px, py), price in zip(((310, 140), (632, 140), (310, 364), (632, 364)),
                                       ((416, 140), (738, 140), (416, 362), (738, 362)),
                                       ("0.99", "2.99", "4.99", "7.99")):
        sc.label("ONLY$", x, H - y, 225, 40, 32, align="left")
        sc.label(price, px, H - py, 225, 40, 32, align="left")
    for (x, y), q in zip(((184, 190), (506, 190), (184, 414), (506, 414)), (10, 50, 100, 200)):
        sc.label("%d\nBOOSTERS" % q, x, H - y, 450, 60, 32, colour=(255, 255, 0))
    for (x, y) in ((294, 276), (616, 276), (294, 502), (616, 502)):
        sc.sprite("boosterbuybutton@2x.png", x, H - y, TL, 3)
    return sc


def leaderboard_screen(images):
    sc = Screen(images)
    H = L.H
    sc.sprite("HomeBackground@2x.png", 480, 320, z=-3)
    sc.sprite("__shade__", 480, 320, z=-2)
    sc.sprite("LeftBG@2x.png", 10, H - 8, TL, 0)
    sc.sprite("Jackpot@2x.png", 272, H - 4, TL, 0)
    sc.sprite("HelpButton@2x.png", 814, H - 506, TL, 0)
    sc.label("123456", 36, H - 112, 195, 44, 34, colour=(147, 30, 0), align="right")
    sc.label("12", 90, H - 230, 120, 39.6, 28, align="right")
    sc.label("5000", -76, H - 374, 300, 44, 34, align="right")
    sc.label("1500000", 498, H - 22, 330, 44, 30, align="left")
    sc.label("05:12:09", 678, H - 22, 225, 44, 34, align="right")
    sc.label("Play more to win a big prize!", 120, H - 514, 600, 44, 30, align="right")
    for i in range(6):
        cy = 145 + 370 - 27.5 - i * 55
        sc.sprite("RankCellBar@2x.png", 292 + 320, cy, z=1)
        for (txt, x, w) in (("%d" % (i + 1), 50, 78), ("Bunny%d" % i, 210, 195),
                            ("%d" % (90000 - i * 7000), 410, 150)):
            sc.label(txt, 292 + x - w / 2, cy + 22 - 1, w, 44, 30, align="left", z=2)
        sc.label("%d" % (5000 - i * 500), 292 + 590 - 75, cy + 21, 150, 44, 30,
                 colour=(147, 30, 0), align="left", z=2)
    sc.sprite("DreamHome@2x.png", 200, H - 570, TL, 2)
    sc.sprite("ReplayButton@2x.png", 548, H - 570, TL, 2)
    return sc


def win_dialog(images):
    sc = Screen(images)
    sc.sprite("__shade__", 480, 320, z=-1)
    sc.sprite("YouWinBottom.png", 480, 320, z=0)
    sc.sprite("BonusGameOKButton.png", 514, 80, z=1)
    sc.label("IN THE TOURNAMENT", 486 - 300, 412 + 25, 600, 50, 40, colour=(128, 128, 128))
    sc.label("2500", 486 - 300, 334 + 75, 600, 150, 120, colour=(0, 0, 0))
    sc.label("2500", 484 - 300, 336 + 75, 600, 150, 120, colour=(255, 255, 0))
    return sc


def settings_dialog(images):
    sc = Screen(images)
    sc.sprite("HomeBackground@2x.png", 480, 320, z=-3)
    sc.sprite("__shade__", 480, 320, z=-2)
    sc.sprite("BuyViewFrame@2x.png", 130, 520, TL, -1, scale=(35 / 48.0, 0.625))
    sc.sprite("close@2x.png", 800, 550, TL, 3)
    sc.label("Background Music", 204, 404, 450, 44, 34, align="left")
    sc.label("Sound Effect", 204, 296, 450, 44, 34, align="left")
    for y in (358, 250):
        sc.sprite("switch-on.png", 580, y, (0, 0.1), 1)
        sc.sprite("switch-thumb.png", 580 + 80, y, (0.5, 0.1), 2)
    sc.sprite("NameBG@2x.png", 240, 300, TL, 4, alpha=0.0)
    return sc


def help_dialog(images):
    sc = Screen(images)
    H = L.H
    sc.sprite("HomeBackground@2x.png", 480, 320, z=-3)
    sc.sprite("__shade__", 480, 320, z=-2)
    sc.sprite("WaitingViewFrame@2x.png", 480, H - 320, z=0, scale=(1.25, 1.25))
    sc.sprite("close@2x.png", 820, H - 46, TL, 3)
    sc.sprite("OKButton@2x.png", 380, H - 546, TL, 3)
    sc.label("Help", 80, H - 70, 800, 162, 70)
    texts = [(166, "\u2022 You have 3 minutes to play in Lucky Mode"), (204, "to attend daily tournament"),
             (256, "\u2022 Your total win in Lucky Mode would be your"),
             (290, "score in tournament leaderboard"),
             (338, "\u2022 You can check your position in tournament"),
             (374, "leaderboard and win big prize every 24 hours"),
             (424, "\u2022 The more people play in the Lucky mode,"),
             (462, "the more coins that jackpot would have")]
    for y, t in texts:
        sc.label(t, 144 if t.startswith("\u2022") else 170, H - y, 1100, 80, 32, align="left")
    return sc


def name_dialog(images):
    sc = Screen(images)
    sc.sprite("HomeBackground@2x.png", 480, 320, z=-3)
    sc.sprite("__shade__", 480, 320, z=-2)
    sc.sprite("NameBG@2x.png", 240, 540, TL, 0)
    sc.sprite("inputBk.png", 480, 390, z=1, scale=(7.0, 1.9))
    sc.label("Bunny", 270, 430, 420, 84, 34, colour=(0, 0, 0), align="left")
    return sc


def write_all(out_dir, rendered, asset_root, machine_dir, prefix):
    images = {n: s for n, _, s in rendered}
    shade, ctx = surface(L.W, L.H)
    ctx.set_source_rgba(0, 0, 0, 120 / 255.0)
    ctx.paint()
    images["__shade__"] = shade
    with open(os.path.join(asset_root, "GlobalGameData.plist"), "rb") as f:
        gd = plistlib.load(f)
    with open(os.path.join(asset_root, machine_dir, "Slot18Data.plist"), "rb") as f:
        sd = plistlib.load(f)["LEVEL"]
    BONUS_GLOBAL[0] = gd
    scores = sorted({int(v) for v in sd["BonusGame"].values()})
    contact_sheet(os.path.join(out_dir, "contact_sheet.png"), rendered)
    window = [[9, 0, 3, 200, 5], [2, 2, 2, 7, 1], [100, 6, 4, 8, 100]]
    slot_screen(images, prefix, gd, window).render(os.path.join(out_dir, "mock_slot.png"))
    slot_screen(images, prefix, gd, window, lines_on=tuple(range(1, 21)), banner=False).render(
        os.path.join(out_dir, "mock_slot_all_lines.png"))
    lobby_screen(images).render(os.path.join(out_dir, "mock_lobby.png"))
    lobby_collect(images).render(os.path.join(out_dir, "mock_lobby_collect.png"))
    bonus_screen(images, prefix, scores).render(os.path.join(out_dir, "mock_bonus.png"))
    paytable_screen(images, prefix, sd["PAYTABLE"]).render(os.path.join(out_dir, "mock_paytable.png"))
    paylines_page(images).render(os.path.join(out_dir, "mock_paylines.png"))
    booster_screen(images).render(os.path.join(out_dir, "mock_booster.png"))
    shop_coins(images).render(os.path.join(out_dir, "mock_shop_coins.png"))
    shop_boosters(images).render(os.path.join(out_dir, "mock_shop_boosters.png"))
    leaderboard_screen(images).render(os.path.join(out_dir, "mock_leaderboard.png"))
    win_dialog(images).render(os.path.join(out_dir, "mock_win.png"))
    settings_dialog(images).render(os.path.join(out_dir, "mock_settings.png"))
    help_dialog(images).render(os.path.join(out_dir, "mock_help.png"))
    name_dialog(images).render(os.path.join(out_dir, "mock_name.png"))
