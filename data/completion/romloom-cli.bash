# bash completion for romloom-cli
# Installed as share/bash-completion/completions/romloom-cli; needs nothing
# but bash itself.

_romloom_cli_machines="0 1 2 3 4 5 6 7 8 9 10 11 12 13 17
M01 M02 M03 M04 M05 M06 M07 M08 M09 M10 M11 M12 M13 M14 M18"
_romloom_cli_programmers="ch341a_spi ft2232_spi serprog linux_spi buspirate_spi dediprog raiden_debug_spi dummy"
_romloom_cli_build="--machine --firmware --game-list --list-x --list-y --list-w --list-h
--no-music --no-background --no-numbers --no-title --recursive --title --same-half"

# Files ending in one of the given endings, and folders to walk into.
_romloom_cli_files() {
    local ending file
    local IFS=$'\n'
    for file in $(compgen -d -- "$cur"); do
        COMPREPLY+=("$file")
    done
    for ending in "$@"; do
        for file in $(compgen -f -X "!*.$ending" -- "$cur"); do
            [[ -d $file ]] || COMPREPLY+=("$file")
        done
    done
}

_romloom_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[1]} sub=""
    [[ $command == firmware && COMP_CWORD -gt 2 ]] && sub=${COMP_WORDS[2]}
    COMPREPLY=()
    compopt -o filenames 2>/dev/null

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "machines info make test check firmware inspect extract dump
            flash --version -h --help" -- "$cur"))
        return
    fi
    if [[ $command == firmware && COMP_CWORD -eq 2 ]]; then
        COMPREPLY=($(compgen -W "import status verify forget -h --help" -- "$cur"))
        return
    fi

    # The value of the option just before the cursor.
    case $prev in
    --machine)
        COMPREPLY=($(compgen -W "$_romloom_cli_machines" -- "$cur"))
        return
        ;;
    --firmware | --into)
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    -o | --output)
        if [[ $command == extract ]]; then
            local IFS=$'\n'
            COMPREPLY=($(compgen -d -- "$cur"))
        else
            _romloom_cli_files bin
        fi
        return
        ;;
    --game-list | --report)
        _romloom_cli_files txt
        return
        ;;
    --emulator)
        local IFS=$'\n'
        COMPREPLY=($(compgen -c -- "$cur") $(compgen -f -- "$cur"))
        return
        ;;
    --programmer)
        COMPREPLY=($(compgen -W "$_romloom_cli_programmers" -- "$cur"))
        return
        ;;
    --list-x | --list-y | --list-w | --list-h | --chip)
        return
        ;;
    esac

    local options="-h --help"
    case $command in
    machines) options+=" --json" ;;
    info) options+=" --json" ;;
    make) options+=" $_romloom_cli_build -o --output --header --json --report --tidy-names --sort --skip-refused" ;;
    test) options+=" $_romloom_cli_build -o --output --emulator --json --tidy-names --sort --skip-refused" ;;
    check) options+=" $_romloom_cli_build --tidy-names --sort --json" ;;
    inspect) options+=" --machine --json" ;;
    extract) options+=" --machine -o --output --force" ;;
    dump) options+=" --machine --programmer --chip" ;;
    flash) options+=" --machine --programmer --chip --force" ;;
    firmware)
        case $sub in
        import) options+=" --machine --into --force --byte-swap --json" ;;
        status) options+=" --firmware --json" ;;
        verify) options+=" --machine --firmware --byte-swap --json" ;;
        forget) options+=" --machine --from" ;;
        esac
        ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # What stands on its own after the options.
    case $command in
    info) COMPREPLY=($(compgen -W "$_romloom_cli_machines" -- "$cur")) ;;
    make | test | check) _romloom_cli_files nes NES ;;
    inspect | extract | flash | dump) _romloom_cli_files bin rom ;;
    firmware) [[ $sub == import || $sub == verify ]] && _romloom_cli_files bin rom ;;
    esac
}

complete -F _romloom_cli romloom-cli
