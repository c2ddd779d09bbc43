#!/usr/bin/env python3
"""Fills the Czech translation of Kovrel Studio's own texts into the .ts
file that lupdate keeps (cmake --build build --target update_translations).
The texts of Qt's own contexts (the replace question asked in the words of
Qt's save dialog) are left to Qt's translation.

  fill_czech.py kovrel_studio_cs.ts
"""

import sys
import xml.etree.ElementTree as tree

# The studio's own classes: their contexts all start so.
CONTEXT_PREFIX = "kovrel::studio::"

CZECH = {
    "Where the depth comes from: a depth map opened, text typed, or a 3-D model (--text, --model).":
        "Odkud se hloubka bere: z otevřené hloubkové mapy, z napsaného textu nebo z 3D modelu (--text, --model).",
    "The text whose letters stand out of the picture; a new line breaks the line (--text).":
        "Text, jehož písmena vystoupí z obrázku; nový řádek zalomí řádek (--text).",
    "Choose the text's font (--font).": "Vyberte písmo textu (--font).",
    "Open a 3-D model: OBJ, STL or 3MF. Models dropped on the preview open too (--model).":
        "Otevře 3D model: OBJ, STL nebo 3MF. Otevřou se i modely přetažené na náhled (--model).",
    "Turn the model about its upright axis, in degrees; dragging across the preview turns it too (--view).":
        "Otočí model kolem svislé osy, ve stupních; otáčí jím i tažení po náhledu (--view).",
    "Tip the model's top towards you, in degrees; dragging up and down the preview tilts it too (--view).":
        "Nakloní vršek modelu k vám, ve stupních; naklání jím i tažení po náhledu nahoru a dolů (--view).",
    "The frames of a model's exported turntable, turning once round; off: Export Animation asks (--turntable).":
        "Snímky exportované otočky modelu, jedna celá otáčka; vypnuto: Exportovat animaci se zeptá (--turntable).",
    "Source": "Zdroj",
    "Depth map": "Hloubková mapa",
    "Text": "Text",
    "3-D model": "3D model",
    "Font…": "Písmo…",
    "Open Model…": "Otevřít model…",
    "Turn": "Otočení",
    "Tilt": "Náklon",
    "Font": "Písmo",
    "off": "vypnuto",
    "Turntable frames": "Snímků otočky",
    "Turntable frames:": "Snímků otočky:",
    "Preview": "Náhled",
    "Open a depth map, or drop one here.": "Otevřete hloubkovou mapu nebo ji sem přetáhněte.",
    "Files": "Soubory",
    "Open Depth Map…": "Otevřít hloubkovou mapu…",
    "Open Pattern…": "Otevřít vzor…",
    "Frame": "Snímek",
    "Depth": "Hloubka",
    "Invert depth": "Obrátit hloubku",
    "Near is dark instead of light. Turns a wall-eyed stereogram into a cross-eyed one.":
        "Blízké je tmavé místo světlého. Z rozbíhavého stereogramu udělá křížový.",
    "Smooth depth": "Plynulá hloubka",
    "Separations from the whole sample, not its 16 levels.": "Rozestupy z celé hodnoty, ne z jejích 16 úrovní.",
    "Stretch": "Roztáhnout",
    "Stretch the depth map over the whole picture. Off: its aspect is kept, with far margins.":
        "Roztáhne hloubkovou mapu přes celý obrázek. Vypnuto: poměr stran zůstane, okraje jsou vzadu.",
    "Pattern": "Vzor",
    "Random dots": "Náhodné body",
    "Seed": "Semínko",
    "Dot colours": "Barvy bodů",
    "Scale pattern": "Přizpůsobit vzor",
    "Size": "Velikost",
    "As the depth map": "Podle mapy",
    "A4 landscape, 300 dpi": "A4 na šířku, 300 dpi",
    "Custom": "Vlastní",
    "Width": "Šířka",
    "Height": "Výška",
    "Symmetric": "Souměrnost",
    "Symmetric rendering": "Souměrné vykreslení",
    "Oversampling": "Převzorkování",
    "by width": "podle šířky",
    "Pixels per inch": "Bodů na palec",
    "fixed": "pevná",
    "How deep the scene goes, in per cent of the distance from the eyes to the picture.":
        "Jak hluboko scéna sahá, v procentech vzdálenosti očí od obrázku.",
    "Convergence dots": "Pomocné body",
    "Animation": "Animace",
    "Frames per second": "Snímků za sekundu",
    "for ever": "stále",
    "Loops": "Opakování",
    "default": "výchozí",
    "Video quality": "Kvalita videa",
    "A lossy video's quality: 0 is lossless, higher numbers make smaller files of lower quality. MP4 takes 0 to 51, "
    "WebM 0 to 63.":
        "Kvalita ztrátového videa: 0 je bezeztrátové, vyšší čísla dávají menší soubory nižší kvality. MP4 bere 0 až 51, "
        "WebM 0 až 63.",
    "Steady": "Bez mihotání",
    "With Symmetric rendering: pixels whose depth does not change keep their colours from frame to frame, as far as "
    "the separations allow. In the exported animation; the preview draws each frame on its own.":
        "Se symetrickým vykreslením: body, jejichž hloubka se nemění, si drží barvu ze snímku na snímek, jak jen to "
        "rozestupy dovolí. V exportované animaci; náhled kreslí každý snímek samostatně.",
    "Export…": "Exportovat…",
    "Export Animation…": "Exportovat animaci…",
    "&File": "&Soubor",
    "&Open Depth Map…": "&Otevřít hloubkovou mapu…",
    "Open &Pattern…": "Otevřít &vzor…",
    "Open &Recent": "Otevřít &nedávné",
    "&Export…": "&Exportovat…",
    "Export &Animation…": "Exportovat &animaci…",
    "Copy &Command Line": "Kopírovat &příkazový řádek",
    "Copied the kovrel-convert command that writes this picture": "Zkopírován příkaz kovrel-convert, který zapíše tento obrázek",
    "&Quit": "&Konec",
    "&View": "&Zobrazit",
    "&Fit to Window": "&Přizpůsobit oknu",
    "&Actual Size": "&Skutečná velikost",
    "Zoom &In": "Př&iblížit",
    "Zoom &Out": "&Oddálit",
    "F&ull Screen": "Celá &obrazovka",
    "&Help": "&Nápověda",
    "&About Kovrel Studio": "&O aplikaci Kovrel Studio",
    "No pattern": "Žádný vzor",
    "Open a pattern, or tick Random dots.": "Otevřete vzor nebo zaškrtněte Náhodné body.",
    "%1 × %2 pixels": "%1 × %2 pixelů",
    "Exported %1": "Exportováno do %1",
    "Exporting the animation…": "Exportuje se animace…",
    "Cancel": "Zrušit",
    "Animation export cancelled": "Export animace zrušen",
    "Animation exported": "Animace exportována",
    "Copy &Command Line": "Kopírovat &příkazový řádek",
    "Copied the kovrel-convert command that writes this picture":
        "Zkopírován příkaz kovrel-convert, který zapíše tento obrázek",
    "Pictures (%1)": "Obrázky (%1)",
    "Pictures and videos (%1)": "Obrázky a videa (%1)",
    "All files (*)": "Všechny soubory (*)",
    "Open Depth Map": "Otevřít hloubkovou mapu",
    "Open Pattern": "Otevřít vzor",
    "Export": "Exportovat",
    "%1 picture": "Obrázek %1",
    "Not exported: %1.": "Neexportováno: %1.",
    "Export Animation": "Exportovat animaci",
    "%1 animation (*%2)": "Animace %1 (*%2)",
    "%1 video (*%2)": "Video %1 (*%2)",
    "About Kovrel Studio": "O aplikaci Kovrel Studio",
    "Kovrel Studio %1\n\nSingle-image stereograms from depth maps, with a live preview.":
        "Kovrel Studio %1\n\nJednoobrázkové stereogramy z hloubkových map s živým náhledem.",
    # Help ▸ How to View
    "How to View": "Jak se dívat",
    "&How to View": "&Jak se dívat",
    "Seeing the scene": "Jak uvidět scénu",
    "A stereogram hides a scene in a pattern that repeats across the picture. The scene appears "
    "when the eyes look through the picture, each at a different repeat, while they stay focused on it.":
        "Stereogram skrývá scénu ve vzoru, který se opakuje napříč obrázkem. Scéna se objeví, když se oči "
        "dívají skrz obrázek, každé na jiné opakování, a přitom na něm zůstanou zaostřené.",
    "Wall-eyed": "Rozbíhavě",
    "The usual way, and the one Kovrel makes pictures for. Look at the picture as if at something far behind "
    "it, letting the eyes drift apart. The pattern doubles, then settles, and the scene comes forward out of "
    "it. Or start with your nose almost on the screen, everything blurred, and draw back slowly without "
    "looking at the picture's surface.":
        "Obvyklý způsob, pro který Kovrel obrázky dělá. Dívejte se na obrázek, jako byste se dívali na něco "
        "daleko za ním, a nechte oči rozejít. Vzor se zdvojí, pak ustálí a scéna z něj vystoupí. Nebo začněte "
        "s nosem skoro na obrazovce, kdy je vše rozmazané, a pomalu se vzdalujte, aniž byste zaostřili na "
        "povrch obrázku.",
    "Cross-eyed": "Křížem",
    "Cross the eyes slightly instead, as if looking at a fingertip held halfway to the picture. A picture "
    "made for wall-eyed viewing then shows its depth inside out: tick Invert depth to make one for cross-eyed "
    "viewing.":
        "Místo toho oči mírně zkřižte, jako byste se dívali na špičku prstu v polovině cesty k obrázku. "
        "Obrázek dělaný pro rozbíhavé dívání pak ukáže hloubku obráceně: zaškrtněte Obrátit hloubku a vznikne "
        "obrázek pro dívání křížem.",
    "The dots": "Pomocné body",
    "With Convergence dots ticked, two dots sit above the picture, one repeat of the far plane apart. Let "
    "your eyes drift until you see three dots, the middle one steady: your eyes are then set for the picture. "
    "Move your gaze down into it without changing that.":
        "Se zaškrtnutými Pomocnými body jsou nad obrázkem dva body, vzdálené o jedno opakování zadní roviny. "
        "Nechte oči rozejít, až uvidíte tři body a prostřední bude stát klidně: oči jsou pak nastavené na "
        "obrázek. Přesuňte pohled dolů do obrázku a nastavení očí neměňte.",
    "Distance": "Vzdálenost",
    "Sit at your usual distance from the screen, 50 to 70 cm, or hold a print at reading distance. "
    "Wall-eyed, the eyes cannot drift wider apart than they are, about 63 mm: the far plane's separation, "
    "shown in the status bar, must be less. Where it is wider, set Pixels per inch to your screen's (with "
    "Symmetric rendering), choose a smaller size, or view it cross-eyed.":
        "Seďte v obvyklé vzdálenosti od obrazovky, 50 až 70 cm, nebo držte tisk ve vzdálenosti pro čtení. "
        "Při rozbíhavém dívání se oči nerozejdou víc, než jak daleko od sebe jsou, asi 63 mm: rozestup zadní "
        "roviny, který ukazuje stavový řádek, musí být menší. Kde je větší, nastavte Bodů na palec podle své "
        "obrazovky (se Souměrným vykreslením), zvolte menší velikost nebo se dívejte křížem.",
    # Export names
    "%1 is the name of a %2 picture, and Export writes PNG or BMP: name it .png or .bmp.":
        "%1 je název obrázku %2 a Export zapisuje PNG nebo BMP: pojmenujte ho .png nebo .bmp.",
    "How deep the scene goes, in per cent of the distance from the eyes to the picture (--depth).":
        "Jak hluboko scéna sahá, v procentech vzdálenosti očí od obrázku (--depth).",
    "How many colours the random dots take, black and white among them (--dot-colours).":
        "Kolik barev náhodné body mají, mezi nimi černou a bílou (--dot-colours).",
    "A lossy video's quality: 0 is lossless, higher numbers make smaller files of lower quality; MP4 takes 0 to 51, "
    "WebM 0 to 63 (--crf).":
        "Kvalita ztrátového videa: 0 je bezeztrátové, vyšší čísla dávají menší soubory nižší kvality; MP4 bere 0 až 51, "
        "WebM 0 až 63 (--crf).",
    "With Symmetric rendering: pixels whose depth does not change keep their colours from frame to frame, as far as "
    "the separations allow (--steady).":
        "Se symetrickým vykreslením: body, jejichž hloubka se nemění, si drží barvu ze snímku na snímek, jak jen to "
        "rozestupy dovolí (--steady).",
    "Write the frames as an animated GIF or WebP, or as a video: MKV, MP4 or WebM.":
        "Zapíše snímky jako animovaný GIF nebo WebP, nebo jako video: MKV, MP4 nebo WebM.",
    "%1 is no animation's name: an animation is exported as %2 or %3.":
        "%1 není název animace: animace se exportuje jako %2 nebo %3.",
    "An animation needs two depth maps at least, its frames: open them together.":
        "Animace potřebuje aspoň dvě hloubkové mapy, své snímky: otevřete je najednou.",
    # The far plane
    "Far plane %1 px apart, %2 mm at the screen's %3 pixels per inch":
        "Zadní rovina po %1 px, %2 mm při %3 bodech na palec obrazovky",
    "Far plane %1 px apart, %2 mm at %3 pixels per inch": "Zadní rovina po %1 px, %2 mm při %3 bodech na palec",
    "wider than the eyes' %1 mm: hard to fuse": "víc než %1 mm mezi očima: těžko se spojí",
    # Open Recent
    "%1 … %2, %3 frames": "%1 … %2, snímků: %3",
    # Notes, warnings and errors
    "first frame of %1": "první snímek z %1",
    "first frame of %1 or more; the file ends early": "první snímek z %1 nebo více; soubor předčasně končí",
    "first frame of %1 or more; the rest of the file is damaged":
        "první snímek z %1 nebo více; zbytek souboru je poškozený",
    "the file ends after its first frame": "soubor končí po prvním snímku",
    "the file is damaged after its first frame": "soubor je po prvním snímku poškozený",
    "first page of %1": "první strana z %1",
    "an animated WebP of %1 frames: the first is read": "animovaný WebP o %1 snímcích: čte se první",
    "the tile of %1 has %2 colours, more than a GIF holds; reduced to %3 without dithering":
        "dlaždice %1 má %2 barev, víc, než pojme GIF; sníženo na %3 bez rozptylu",
    "the means of the tile's colours that Symmetric rendering draws are more than a GIF holds; each is drawn in "
    "the nearest of %1 colours":
        "průměrů barev dlaždice, které kreslí Souměrné vykreslení, je víc, než pojme GIF; každý se kreslí "
        "nejbližší z %1 barev",
    "%1 is %2 × %3, ": "%1 má %2 × %3, ",
    "smaller than the %1 × %2 tile; the rest is background": "méně než dlaždice %1 × %2; zbytek je pozadí",
    "and larger in part; only its top-left block is used (Scale pattern scales the whole pattern to the tile)":
        "a zčásti víc; použije se jen jeho levý horní blok (Přizpůsobit vzor přizpůsobí dlaždici celý vzor)",
    "larger than the %1 × %2 tile; only its top-left block is used (Scale pattern scales the whole pattern to "
    "the tile)":
        "víc než dlaždice %1 × %2; použije se jen jeho levý horní blok (Přizpůsobit vzor přizpůsobí dlaždici "
        "celý vzor)",
    "Out of memory.": "Nedostatek paměti.",
    "Cannot open file %1": "Soubor %1 nelze otevřít",
    "Cannot create file %1": "Soubor %1 nelze vytvořit",
    "Bitmap image is not valid": "Obrázek není platný",
    "Stream read error": "Chyba čtení",
    "Stream write error": "Chyba zápisu",
    "%1 × %2 cannot be made: the width must be %3 to %4, the height %5 to %6, and width × height at most %7 "
    "pixels (2^26).":
        "%1 × %2 nelze vytvořit: šířka musí být %3 až %4, výška %5 až %6 a šířka × výška nejvýš %7 pixelů (2^26).",
    # The frames
    "Frame %1 of %2": "Snímek %1 z %2",
    "Play": "Přehrát",
    "Pause": "Pozastavit",
    "Stop at this frame.": "Zastaví na tomto snímku.",
    "Show the frames one after another at the frames per second.":
        "Ukazuje snímky jeden po druhém rychlostí snímků za sekundu.",
    "The frame of the sequence the preview shows.": "Snímek posloupnosti, který ukazuje náhled.",
    # Tool tips
    'Open a depth map: brighter is nearer. Several opened together are the frames of an animation.':
        'Otevře hloubkovou mapu: světlejší je blíž. Několik otevřených najednou jsou snímky animace.',
    'Open the picture whose tile repeats across the stereogram.':
        'Otevře obrázek, jehož dlaždice se opakuje napříč stereogramem.',
    'Near is dark instead of light. Turns a wall-eyed stereogram into a cross-eyed one (--invert).':
        'Blízké je tmavé místo světlého. Z rozbíhavého stereogramu udělá křížový (--invert).',
    'Separations from the whole sample, not its 16 levels: slopes without terraces (--smooth).':
        'Rozestupy z celé hodnoty, ne z jejích 16 úrovní: svahy bez teras (--smooth).',
    'Stretch the depth map over the whole picture. Off: its aspect is kept, with far margins (--fit=stretch).':
        'Roztáhne hloubkovou mapu přes celý obrázek. Vypnuto: poměr stran zůstane, okraje jsou vzadu (--fit=stretch).',
    "Black and white random dots in the pattern's place (--random-dot).":
        'Černé a bílé náhodné body místo vzoru (--random-dot).',
    "The random dots' seed: the same seed gives the same dots (--random-dot=SEED).":
        'Semínko náhodných bodů: stejné semínko dá stejné body (--random-dot=SEED).',
    'Scale the whole pattern to the tile, for seamless textures; off, a larger pattern gives its top-left block (--scale-pattern).':
        'Přizpůsobí dlaždici celý vzor, pro navazující textury; vypnuto dá větší vzor svůj levý horní blok (--scale-pattern).',
    "Two dots above the picture, one far plane's separation apart: look through the picture until they become three (--dots).":
        'Dva body nad obrázkem, vzdálené o rozestup zadní roviny: dívejte se skrz obrázek, až z nich budou tři (--dots).',
    "The stereogram's size: the depth map's own, a common one, or your own (--size).":
        'Velikost stereogramu: podle hloubkové mapy, běžná, nebo vlastní (--size).',
    'The custom width in pixels, 320 to 16384.':
        'Vlastní šířka v pixelech, 320 až 16384.',
    'The custom height in pixels, 1 to 16384.':
        'Vlastní výška v pixelech, 1 až 16384.',
    'The symmetric rendering: sub-pixel separations, hidden surfaces left out, no centre strip (--symmetric).':
        'Souměrné vykreslení: rozestupy s přesností pod pixel, skryté plochy vynechané, bez středního pruhu (--symmetric).',
    'Virtual pixels to an output pixel in the symmetric rendering: finer steps in depth (--oversample).':
        'Virtuálních pixelů na pixel výstupu při souměrném vykreslení: jemnější kroky hloubky (--oversample).',
    'The pixels per inch of the screen or print it is seen on: the far plane then repeats 31.75 mm apart, easy to fuse (--dpi).':
        'Bodů na palec obrazovky nebo tisku, na kterém se na obrázek díváte: zadní rovina se pak opakuje po 31,75 mm a snadno se spojí (--dpi).',
    'How fast an exported animation plays, and Play shows the frames (--fps).':
        'Jak rychle se exportovaná animace přehrává a Přehrát ukazuje snímky (--fps).',
    'How many times an exported animation plays; for ever by default (--loop).':
        'Kolikrát se exportovaná animace přehraje; výchozí je stále (--loop).',
    'Write the stereogram as a PNG or BMP picture.':
        'Zapíše stereogram jako obrázek PNG nebo BMP.',
    'Write the frames as an animated GIF or WebP.':
        'Zapíše snímky jako animovaný GIF nebo WebP.',
    # The window's own words, after the panel's split
    "Animation exported to %1": "Animace exportována do %1",
    "%1 is not a 640 × 480 8-bit gray BMP (%2); converted from byte 1078 as it stands":
        "%1 není šedý 8bitový BMP 640 × 480 (%2); převeden od bajtu 1078, jak je",
    "Depth map:": "Hloubková mapa:",
    "Pattern:": "Vzor:",
    "%1 %2 is out of bounds, %3 to %4: %5 taken": "%1 %2 je mimo meze %3 až %4: použito %5",
    "No depth map": "Žádná hloubková mapa",
    "%1 and %2 more": "%1 a %2 další",
    "Copy &Command Line": "&Kopírovat příkazový řádek",
    "Copied the kovrel-convert command that writes this picture":
        "Zkopírován příkaz kovrel-convert, který zapíše tento obrázek",
    "Open Model": "Otevřít model",
    "3-D models (%1)": "3D modely (%1)",
}


def main(path):
    document = tree.parse(path)
    missing = []
    for context in document.getroot().iter("context"):
        if not context.find("name").text.startswith(CONTEXT_PREFIX):
            continue
        for message in context.iter("message"):
            source = message.find("source").text
            translation = message.find("translation")
            if source in CZECH:
                translation.text = CZECH[source]
                translation.attrib.pop("type", None)
            else:
                missing.append(source)
    document.write(path, encoding="utf-8", xml_declaration=True)
    for source in missing:
        print(f"untranslated: {source!r}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
