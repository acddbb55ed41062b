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
group() { tag_file "$folder/Product/$1/Group.dat" "<Sitemap_Name>$2</Sitemap_Name>"; }
project() { tag_file "$folder/Product/$1/Product.dat" "$(node "$2" "${3:-1}")"; }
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
kill "$quelvar"
wait "$quelvar" || true
