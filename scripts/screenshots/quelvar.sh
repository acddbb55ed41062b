# Quelvar's main window over a fixture Product folder: two groups, their projects (with and
# without a schedule) and stored runs; the first group is selected, so its page shows.
# The splash and the group page on its own are saved by the GUI tests' Screenshot cases.

folder=$work/quelvar
lay_out_program_folder "$root/build/bin" "$folder"

node() {
    local name=$1 schedule=${2:-1}
    printf '<Sitemap_Name>%s</Sitemap_Name>\r\n<Sitemap_URL>http://%s/</Sitemap_URL>\r\n<Sitemap_Sch_Type>%s</Sitemap_Sch_Type>' \
        "$name" "$name" "$schedule"
}
# A project as the editor saves it: every tag of Product.dat.
element() { printf '\r\n<Sitemap_%s>%s</Sitemap_%s>' "$1" "$2" "$1"; }
settings() {
    local name=$1
    element Deepth 3
    element Timeout "15 S"
    element Count 40000
    element Type 31
    element FileType 15
    element Style 2
    element Max 2000
    element LastTime Auto
    element Freq Daily
    for level in 1 2 3 4 5; do element "Level$level" "0.$((10 - 2 * level))"; done
    element Rot_Upload 1
    element Rot_Robots "$(printf 'User-agent: *\r\nDisallow: /cgi-bin/\r\n\r\nSitemap: http://%s/sitemap.xml' "$name")"
    element Ping_Type 13
    element Ftp_Username webmaster
    element Ftp_Password ""
    element Ftp_Passive 1
    element Ftp_Port 21
    element Ftp_Path "ftp://ftp.$name/htdocs"
    element Sch_Time 1767250800
    element Sch_Week 21
    element Sch_Day 15
}
group() { tag_file "$folder/Product/$1/Group.dat" "<Sitemap_Name>$2</Sitemap_Name>"; }
project() { tag_file "$folder/Product/$1/Product.dat" "$(node "$2" "${3:-1}")$(settings "$2")"; }
run() { tag_file "$folder/Product/$1/Log.dat" "$(node "$(basename "$1")")"; }

group 20260105093000001 "Customer sites"
project 20260105093000001/20260105093500001 example.com 2
run 20260105093000001/20260105093500001/20260112030000001
run 20260105093000001/20260105093500001/20260119030000001
project 20260105093000001/20260105094000001 shop.example.org
project 20260105093000001/20260105094500001 blog.example.net 3
run 20260105093000001/20260105094500001/20260110120000001
project 20260105093000001/20260105095000001 docs.example.com
group 20260106100000001 "Own sites"
project 20260106100000001/20260106100500001 quelvar.example
run 20260106100000001/20260106100500001/20260120080000001

printf '[System Setting]\r\nIs_Auto_Update=0\r\nIS_LOAD_TO_TASKBAR_WHEN_RUN=0\r\nIs_Close_To_TaskBar=0\r\n' >"$folder/Settings.ini"
printf '[Program]\r\nVersion=1.0\r\n' >"$folder/update.ini"

QV_INSTANCE_LOCK_DIR=$folder "$folder/Quelvar" &
quelvar=$!
shoot_window "$out/quelvar-main.png" "Site Map Program"

# The project editor on example.com (the tree's second row), then each of its five tabs by a
# click on the tab strip (the editor's page starts at 301, 134; tab i is 130 wide, 134 apart).
window=$(wait_window "Site Map Program")
xdotool mousemove --window "$window" 154 161 click 1
tabs=(site-info xml-setup robots ftp-ping scheduler)
for i in 0 1 2 3 4; do
    xdotool mousemove --window "$window" $((382 + 134 * i)) 160 click 1
    xdotool mousemove --window "$window" 20 400 # no tab's tooltip in the picture
    shoot_window "$out/quelvar-main-editor-${tabs[$i]}.png" "Site Map Program"
done
kill "$quelvar"
wait "$quelvar" || true
