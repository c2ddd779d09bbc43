<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="cs_CZ">
<context>
    <name>QFileDialog</name>
    <message>
        <source>Save As</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>kovrel::studio::StudioWindow</name>
    <message>
        <source>Open Model</source>
        <translation>Otevřít model</translation>
    </message>
    <message>
        <source>3-D models (%1)</source>
        <translation>3D modely (%1)</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Náhled</translation>
    </message>
    <message>
        <source>Open a depth map, or drop one here.</source>
        <translation>Otevřete hloubkovou mapu nebo ji sem přetáhněte.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Soubor</translation>
    </message>
    <message>
        <source>&amp;Open Depth Map…</source>
        <translation>&amp;Otevřít hloubkovou mapu…</translation>
    </message>
    <message>
        <source>Open &amp;Pattern…</source>
        <translation>Otevřít &amp;vzor…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Otevřít &amp;nedávné</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportovat…</translation>
    </message>
    <message>
        <source>Export &amp;Animation…</source>
        <translation>Exportovat &amp;animaci…</translation>
    </message>
    <message>
        <source>Copy &amp;Command Line</source>
        <translation>Kopírovat &amp;příkazový řádek</translation>
    </message>
    <message>
        <source>Copied the kovrel-convert command that writes this picture</source>
        <translation>Zkopírován příkaz kovrel-convert, který zapíše tento obrázek</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Konec</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Zobrazit</translation>
    </message>
    <message>
        <source>&amp;Fit to Window</source>
        <translation>&amp;Přizpůsobit oknu</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Skutečná velikost</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Př&amp;iblížit</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>&amp;Oddálit</translation>
    </message>
    <message>
        <source>F&amp;ull Screen</source>
        <translation>Celá &amp;obrazovka</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Nápověda</translation>
    </message>
    <message>
        <source>&amp;About Kovrel Studio</source>
        <translation>&amp;O aplikaci Kovrel Studio</translation>
    </message>
    <message>
        <source>No pattern</source>
        <translation>Žádný vzor</translation>
    </message>
    <message>
        <source>Open a pattern, or tick Random dots.</source>
        <translation>Otevřete vzor nebo zaškrtněte Náhodné body.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 pixelů</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Obrázky (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Všechny soubory (*)</translation>
    </message>
    <message>
        <source>Open Depth Map</source>
        <translation>Otevřít hloubkovou mapu</translation>
    </message>
    <message>
        <source>Open Pattern</source>
        <translation>Otevřít vzor</translation>
    </message>
    <message>
        <source>About Kovrel Studio</source>
        <translation>O aplikaci Kovrel Studio</translation>
    </message>
    <message>
        <source>Kovrel Studio %1

Single-image stereograms from depth maps, with a live preview.</source>
        <translation>Kovrel Studio %1

Jednoobrázkové stereogramy z hloubkových map s živým náhledem.</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::OptionsPanel</name>
    <message>
        <source>Source</source>
        <translation>Zdroj</translation>
    </message>
    <message>
        <source>Depth map</source>
        <translation>Hloubková mapa</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>3-D model</source>
        <translation>3D model</translation>
    </message>
    <message>
        <source>Font…</source>
        <translation>Písmo…</translation>
    </message>
    <message>
        <source>Open Model…</source>
        <translation>Otevřít model…</translation>
    </message>
    <message>
        <source>Turn</source>
        <translation>Otočení</translation>
    </message>
    <message>
        <source>Tilt</source>
        <translation>Náklon</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Písmo</translation>
    </message>
    <message>
        <source>off</source>
        <translation>vypnuto</translation>
    </message>
    <message>
        <source>Turntable frames</source>
        <translation>Snímků otočky</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Soubory</translation>
    </message>
    <message>
        <source>Open Depth Map…</source>
        <translation>Otevřít hloubkovou mapu…</translation>
    </message>
    <message>
        <source>Open Pattern…</source>
        <translation>Otevřít vzor…</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Snímek</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Hloubka</translation>
    </message>
    <message>
        <source>Invert depth</source>
        <translation>Obrátit hloubku</translation>
    </message>
    <message>
        <source>Near is dark instead of light. Turns a wall-eyed stereogram into a cross-eyed one.</source>
        <translation>Blízké je tmavé místo světlého. Z rozbíhavého stereogramu udělá křížový.</translation>
    </message>
    <message>
        <source>Smooth depth</source>
        <translation>Plynulá hloubka</translation>
    </message>
    <message>
        <source>Separations from the whole sample, not its 16 levels.</source>
        <translation>Rozestupy z celé hodnoty, ne z jejích 16 úrovní.</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Roztáhnout</translation>
    </message>
    <message>
        <source>Stretch the depth map over the whole picture. Off: its aspect is kept, with far margins.</source>
        <translation>Roztáhne hloubkovou mapu přes celý obrázek. Vypnuto: poměr stran zůstane, okraje jsou vzadu.</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Vzor</translation>
    </message>
    <message>
        <source>Random dots</source>
        <translation>Náhodné body</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Semínko</translation>
    </message>
    <message>
        <source>Scale pattern</source>
        <translation>Přizpůsobit vzor</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>As the depth map</source>
        <translation>Podle mapy</translation>
    </message>
    <message>
        <source>A4 landscape, 300 dpi</source>
        <translation>A4 na šířku, 300 dpi</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Vlastní</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Šířka</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Výška</translation>
    </message>
    <message>
        <source>Symmetric</source>
        <translation>Souměrnost</translation>
    </message>
    <message>
        <source>Symmetric rendering</source>
        <translation>Souměrné vykreslení</translation>
    </message>
    <message>
        <source>Oversampling</source>
        <translation>Převzorkování</translation>
    </message>
    <message>
        <source>by width</source>
        <translation>podle šířky</translation>
    </message>
    <message>
        <source>Pixels per inch</source>
        <translation>Bodů na palec</translation>
    </message>
    <message>
        <source>Convergence dots</source>
        <translation>Pomocné body</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animace</translation>
    </message>
    <message>
        <source>Frames per second</source>
        <translation>Snímků za sekundu</translation>
    </message>
    <message>
        <source>for ever</source>
        <translation>stále</translation>
    </message>
    <message>
        <source>Loops</source>
        <translation>Opakování</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportovat…</translation>
    </message>
    <message>
        <source>Export Animation…</source>
        <translation>Exportovat animaci…</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::ExportDialogs</name>
    <message>
        <source>Turntable frames:</source>
        <translation>Snímků otočky:</translation>
    </message>
    <message>
        <source>Exported %1</source>
        <translation>Exportováno do %1</translation>
    </message>
    <message>
        <source>Exporting the animation…</source>
        <translation>Exportuje se animace…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Animation export cancelled</source>
        <translation>Export animace zrušen</translation>
    </message>
    <message>
        <source>Animation exported</source>
        <translation>Animace exportována</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportovat</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>Obrázek PNG (*.png)</translation>
    </message>
    <message>
        <source>BMP picture (*.bmp)</source>
        <translation>Obrázek BMP (*.bmp)</translation>
    </message>
    <message>
        <source>Export Animation</source>
        <translation>Exportovat animaci</translation>
    </message>
    <message>
        <source>GIF animation (*.gif)</source>
        <translation>Animace GIF (*.gif)</translation>
    </message>
    <message>
        <source>WebP animation (*.webp)</source>
        <translation>Animace WebP (*.webp)</translation>
    </message>
</context>
</TS>