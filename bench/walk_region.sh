#!/usr/bin/env bash
# A walk by mouse in the real client over a region's waits, with the gap
# meter beside it: every click logged with the wall clock, the meter's gaps
# and cursor changes summed per action.
#   DISPLAY=:NN bench/walk_region.sh SYNCED_FOLDER OUT_DIR
#   bench/walk_region.sh --resumo OUT_DIR     (the summary of a walk made, again)
# DISPLAY: an X display of its own at 1366x768 with a window manager (Xvfb :NN
# -screen 0 1366x768x24 and openbox); the clicks are screen positions of that
# size. SYNCED_FOLDER: a client folder synchronised with the demo company
# (region 10, user DEMO, logged in once so the login offers the region), copied
# afresh to OUT_DIR/cliente and never written itself. From the repository,
# after the build (the client and bench_window_gaps). Writes in OUT_DIR:
#   acoes.log    "MS action TEXT" per click or key, "MS shot FILE"/"MS shot end"
#                around each screenshot (a screenshot stalls the window), "MS
#                check TEXT" for what was found (previews open, how long after
#                its click a preview showed, the dialog still open, the files
#                written, the client's resident memory and its peak)
#   gaps.log     bench_window_gaps --limit 50
#   resumo.txt   per action: the busy cursor's stretches, every gap over 200 ms
#                (and how many of 50 to 200), checks; the load average
#   *.png        a screenshot after each wait
# The walk: the login, 47 s idle, "Relatório de compras clientes" (both tabs,
# "Selecionar" and "Imprimir", "Imprimir" clicked during "Selecionar"'s wait,
# double clicks), "Relação de clientes" ("RAZÃO SOCIAL", "TODOS") with its
# preview's "Salvar PDF" and "Imprimir" to files, "Relatório de duplicatas"
# (double clicks, the title bar's close during "Selecionar"), "Resumo dos
# pedidos" (opened, sorted by "Razão Social" and "Valor Bruto", "Imprimir
# Relação" to its last page, "Imprimir Cópia dos pedidos"), "Contas a
# receber". Waits are fixed, long enough at 50,000 customers on a busy machine;
# the summary's cursor stretches give the real waits.
# Needs xdotool and ImageMagick's import.
set -u
# The summary: for each action, until the next, the busy cursor's stretches
# (any cursor but the arrow or a pointer's; a run of unnamed frames is the
# animated busy cursor), every gap over 200 ms (marked when a screenshot was
# being taken during it) and how many of 50 to 200 ms, and the checks.
resumir() {
    sort -n -k1,1 -s "$1/acoes.log" "$1/gaps.log" | awk '
    NR == FNR { if ($2 == "shot" && $3 != "end") { n++; fotoIni[n] = $1 } else if ($2 == "shot") fotoFim[n] = $1; next }
    function texto(s, palavra) { return substr(s, index(s, palavra) + length(palavra) + 1) }
    function naFoto(t, g,    i) { for (i = 1; i <= n; i++) if (t <= fotoFim[i] && t + g >= fotoIni[i]) return 1; return 0 }
    function fim() {
        if (nome == "") return
        if (ocupado) busy = busy sprintf(" busy from +%.1f s, still at the next action;", (inicio - em) / 1000)
        printf "%s\n  cursor:%s\n  gaps over 200 ms:%s\n  gaps of 50-200 ms: %d\n%s", nome, (busy == "" ? " arrow throughout" : busy), (grandes == "" ? " none" : grandes), pequenos, verif
    }
    { ultimo = $1 }
    $2 == "action" { fim(); if (comeco == 0) comeco = $1
                     nome = sprintf("+%.1f s  %s", ($1 - comeco) / 1000, texto($0, "action")); em = $1
                     busy = ""; grandes = ""; pequenos = 0; verif = ""; if (ocupado) inicio = $1; next }
    $2 == "cursor" { if ($3 !~ /watch|wait|progress|sem/) { if (ocupado) busy = busy sprintf(" %.1f s busy (%s) from +%.1f s;", ($1 - inicio) / 1000, tipo, (inicio - em) / 1000); ocupado = 0 }
                     else if (!ocupado) { ocupado = 1; inicio = $1; tipo = ($3 ~ /sem/ ? "animated" : $3) }
                     next }
    $2 == "gap" { if ($3 > 200) grandes = grandes sprintf(" %d ms at +%.1f s%s;", $3, ($1 - em) / 1000, (naFoto($1, $3) ? " (screenshot)" : "")); else pequenos++; next }
    $2 == "check" { verif = verif "  check: " texto($0, "check") "\n"; next }
    $2 == "load" { cargas = cargas " " $3 " " $4 " " $5 ";"; next }
    END { fim(); print "load averages (1, 5, 15 min) at the start, after the idle stretch and at the end:" cargas }' "$1/acoes.log" - >"$1/resumo.txt"
    cat "$1/resumo.txt"
}
if [ "${1:-}" = --resumo ] && [ $# -eq 2 ]; then
    resumir "$2"
    exit
fi
[ $# -eq 2 ] && [ -n "${DISPLAY:-}" ] || { sed -n '5,7s/^# \{0,1\}//p' "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
saved=$(cd "$1" && pwd) || exit 2
mkdir -p "$2" && out=$(cd "$2" && pwd) || exit 2
client=${CLIENT:-$here/build/bin/TavimorZorirOdedoza}
meter=${GAPS:-$here/build/bench/bench_window_gaps}
for p in "$client" "$meter"; do [ -x "$p" ] || { echo "walk_region.sh: build first ($p is missing)" >&2; exit 2; }; done
command -v xdotool >/dev/null && command -v import >/dev/null || { echo "walk_region.sh: needs xdotool and import" >&2; exit 2; }

rm -rf "$out/cliente" "$out/run" "$out/saida"
cp -a "$saved" "$out/cliente" || exit 1
mkdir -p "$out/run" "$out/saida" && chmod 700 "$out/run"
log=$out/acoes.log
: >"$log"
agora() { date +%s%3N; }
acao() { ultimaAcao=$(agora); echo "$ultimaAcao action $*" >>"$log"; }
verifica() { echo "$(agora) check $*" >>"$log"; }
clique() { acao "$3"; xdotool mousemove "$1" "$2" click 1; }                       # X Y TEXT
duplo() { acao "$3 (double click)"; xdotool mousemove "$1" "$2" click --repeat 2 --delay 120 1; }
tecla() { acao "$2"; xdotool key "$1"; }                                          # KEYS TEXT
tela() { echo "$(agora) shot $1.png" >>"$log"; import -window root "$out/$1.png"; echo "$(agora) shot end" >>"$log"; }
previas() { xdotool search --onlyvisible --name '^Visualizar Impressão$' 2>/dev/null | wc -l; }
# waits SECONDS in all, noting when a preview first shows (polled every 50 ms)
aguardarPrevia() {
    local fim=$(($(agora) + $1 * 1000))
    while [ "$(agora)" -lt $fim ] && [ "$(previas)" = 0 ]; do sleep 0.05; done
    [ "$(previas)" != 0 ] && verifica "a preview shown $(($(agora) - ultimaAcao)) ms after the click"
    local resta=$((fim - $(agora)))
    [ $resta -gt 0 ] && sleep "$(printf '%d.%03d' $((resta / 1000)) $((resta % 1000)))"
}
# the client's resident memory and its peak so far
memoria() { verifica "client resident $(awk '/^VmRSS:/ { printf "%.0f MB", $2 / 1024 }' /proc/$clientPid/status), peak $(awk '/^VmHWM:/ { printf "%.0f MB", $2 / 1024 }' /proc/$clientPid/status)"; }
# a preview a click during a wait opened, closed so the walk goes on
fecharPrevias() { while [ "$(previas)" != 0 ]; do clique 1315 37 "the preview a click during the wait opened, closed"; sleep 4; done; }
janela() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
digitar() { xdotool mousemove "$1" "$2" click 1; xdotool key ctrl+a; xdotool type --delay 20 "$3"; }  # X Y TEXT
# a click at X Y inside the shown window named NAME (its own area, the frame left out)
dentro() {
    local w x y
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] || { verifica "no window $1"; return 1; }
    x=$(xwininfo -id "$w" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$w" | awk '/Absolute upper-left Y/ { print $4 }')
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

"$meter" --title "Tavimor - Zorir" --limit 50 >"$out/gaps.log" 2>&1 &
meterPid=$!
# started in the output folder: the file dialogs open there
(cd "$out/saida" && exec env TAVIMOR_HOME="$out/cliente" XDG_RUNTIME_DIR="$out/run" QT_QPA_PLATFORM=xcb "$client") >"$out/cliente.log" 2>&1 &
clientPid=$!
trap 'kill $meterPid 2>/dev/null; kill $clientPid 2>/dev/null' EXIT
echo "$(agora) load $(cut -d' ' -f1-3 /proc/loadavg)" >>"$log"
# polled: a search with --sync fails when a window it looks at goes meanwhile (the splash)
for _ in $(seq 1 600); do [ "$(janela '^Tavimor Zorir Odedoza $')" != 0 ] && break; sleep 0.1; done
[ "$(janela '^Tavimor Zorir Odedoza $')" != 0 ] || { echo "walk_region.sh: no login window" >&2; exit 1; }
sleep 3

# the login (the region offered as last logged in)
xdotool mousemove 744 347 click 1
xdotool type DEMO
clique 738 401 "login Ok"
sleep 10
tela 01-login
acao "idle, nothing clicked"
sleep 47
echo "$(agora) load $(cut -d' ' -f1-3 /proc/loadavg)" >>"$log"

# "Relatório de compras clientes"
clique 291 32 "tab Relatórios"
sleep 1
clique 515 85 "Relatório de compras clientes opened"
sleep 4
clique 722 149 "Não Compraram: Selecionar"
sleep 0.1
clique 985 590 "Imprimir clicked 0.1 s into Selecionar's wait"
sleep 12
verifica "previews open after the wait: $(previas)"
fecharPrevias
tela 02-nao-compraram
duplo 985 590 "Não Compraram: Imprimir"
aguardarPrevia 8
verifica "previews open: $(previas)"
tela 03-nao-compraram-previa
tecla ctrl+End "its last page (Ctrl+End)"
sleep 8
tela 04-nao-compraram-ultima
clique 1315 37 "its preview closed (Fechar)"
sleep 4
clique 415 181 "tab Compraram"
sleep 12
duplo 722 149 "Compraram: Selecionar"
sleep 12
tela 05-compraram
duplo 985 590 "Compraram: Imprimir"
aguardarPrevia 8
verifica "previews open: $(previas)"
tecla ctrl+End "its last page (Ctrl+End)"
sleep 10
tela 06-compraram-ultima
clique 1315 37 "its preview closed (Fechar)"
sleep 4
clique 1071 590 "Sair"
sleep 3

# "Relação de clientes", "RAZÃO SOCIAL", "TODOS"
clique 51 85 "Relação de clientes opened"
sleep 3
xdotool mousemove 734 268 click 1; sleep 1; xdotool mousemove 626 269 click 1; sleep 1
xdotool mousemove 720 408 click 1; sleep 1; xdotool mousemove 577 453 click 1; sleep 1
clique 768 436 "Relação de clientes: Imprimir"
aguardarPrevia 12
verifica "previews open: $(previas)"
tela 07-relacao
sleep 25
clique 148 37 "its Salvar PDF (the file dialog)"
sleep 4
tela 08-salvar
# the name's field has the focus, its text selected
xdotool key ctrl+a
xdotool type --delay 20 "$out/saida/relacao.pdf"
tecla Return "its Salvar PDF: Salvar (the file written)"
sleep 8
tela 09-salvando
sleep 32
verifica "PDF written: $(stat -c %s "$out/saida/relacao.pdf" 2>/dev/null || echo none) bytes"
clique 45 37 "its Imprimir (the print dialog)"
sleep 4
tela 10-imprimir
dentro '^Imprimir$' 260 118 # "Arquivo de saída"
xdotool key ctrl+a
xdotool type --delay 20 "$out/saida/relacao-impressa.pdf"
acao "its Imprimir: Imprimir (to a PDF file)"
dentro '^Imprimir$' 307 159
sleep 8
tela 11-imprimindo
sleep 32
verifica "printed: $(stat -c %s "$out/saida/relacao-impressa.pdf" 2>/dev/null || echo none) bytes"
memoria
clique 1315 37 "its preview closed (Fechar)"
sleep 5
clique 854 436 "Sair"
sleep 3

# "Relatório de duplicatas"
clique 410 85 "Relatório de duplicatas opened"
sleep 4
hoje=$(date +%d%m%Y)
digitar 330 95 "$hoje"
digitar 535 95 "$(date -d '-60 days' +%d%m%Y)"
digitar 640 95 "$(date -d '+60 days' +%d%m%Y)"
sleep 1
duplo 1111 94 "Relatório de duplicatas: Selecionar"
sleep 12
tela 12-duplicatas
duplo 1025 610 "Relatório de duplicatas: Imprimir"
aguardarPrevia 8
verifica "previews open: $(previas)"
tela 13-duplicatas-previa
tecla ctrl+End "its last page (Ctrl+End)"
sleep 30
tela 14-duplicatas-ultima
memoria
clique 1315 37 "its preview closed (Fechar)"
sleep 8
clique 1111 94 "Relatório de duplicatas: Selecionar"
sleep 0.3
clique 1152 62 "the dialog's title bar X 0.3 s into Selecionar's wait"
sleep 12
verifica "the dialog open after the wait: $(janela '^Relação das Duplicatas em Aberto$')"
tela 15-duplicatas-x
[ "$(janela '^Relação das Duplicatas em Aberto$')" = 0 ] || clique 1111 610 "Sair"
sleep 3

# "Resumo dos pedidos"
clique 124 32 "tab Comercial"
sleep 1
clique 515 85 "Resumo dos pedidos opened"
sleep 8
tela 16-resumo
clique 269 244 "column Razão Social"
sleep 0.3
clique 240 85 "Imprimir Relação clicked 0.3 s into the sort's wait"
sleep 15
verifica "previews open after the sort: $(previas)"
fecharPrevias
tela 17-resumo-razao
clique 1058 244 "column Valor Bruto"
sleep 10
duplo 240 85 "Imprimir Relação"
aguardarPrevia 8
verifica "previews open: $(previas)"
tela 18-resumo-relacao
tecla ctrl+End "its last page (Ctrl+End)"
sleep 30
tela 19-resumo-relacao-ultima
memoria
clique 1315 37 "its preview closed (Fechar)"
sleep 6
duplo 327 85 "Imprimir Cópia dos pedidos"
aguardarPrevia 10
verifica "previews open: $(previas)"
tela 20-resumo-copias
clique 1315 37 "its preview closed (Fechar)"
sleep 6
clique 428 85 "Resumo dos pedidos closed (Fechar)"
sleep 3

# "Contas a receber"
clique 434 85 "Contas a receber opened"
sleep 10
tela 21-receber
memoria
clique 39 85 "Contas a receber closed (Fechar)"
sleep 3
echo "$(agora) load $(cut -d' ' -f1-3 /proc/loadavg)" >>"$log"
acao "the client closed (title bar X)"
xdotool mousemove 1355 9 click 1
for _ in $(seq 1 100); do kill -0 $clientPid 2>/dev/null || break; sleep 0.1; done
kill -0 $clientPid 2>/dev/null && { verifica "the client still open 10 s after its close: ended"; kill $clientPid; }
sleep 1
kill $meterPid 2>/dev/null
wait $meterPid 2>/dev/null
trap - EXIT

resumir "$out"
