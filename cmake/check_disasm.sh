#!/bin/bash
# Disassembly check of a -m32 build of the library.
#
#   check_disasm.sh LIBRARY [GEN_OBJECTS SSE_OBJECTS]
#
# GEN_OBJECTS, SSE_OBJECTS: the object files of the generic and the SSE build,
# each a directory (searched for *.o) or a ';'-separated list of files (as
# CMake's $<TARGET_OBJECTS:...> gives it).
#
# The generic build must run on a processor with x87 only, the SSE build on one
# without SSE2. A stray instruction there would only fault on such a processor,
# and qemu's emulated SSE processor does not even fault on SSE2, so the code is
# checked instruction by instruction:
#   generic build: no XMM/YMM/ZMM or MMX register operand, and none of the
#                  SSE-family instructions that take no such register
#                  (ldmxcsr, prefetch*, sfence, movnti, fisttp, ...);
#   SSE build:     every instruction with an XMM operand is an SSE (SSE1)
#                  instruction; no YMM/ZMM; none of the SSE2-and-later
#                  instructions without XMM operands (lfence, mfence, clflush,
#                  movnti, fisttp, monitor, mwait) nor the SSE2/SSSE3 forms
#                  on MMX registers (paddq, psubq, pmuludq, pshufb, ...).
#
# Which functions belong to a build:
#   - in LIBRARY, every function whose mangled name is in the build's namespace
#     (bvr::gen -> _ZN3bvr3gen..., bvr::sse -> _ZN3bvr3sse...; bvr::sse2 is
#     _ZN3bvr4sse2..., so the length prefix keeps the namespaces apart), also
#     const members (_ZNK...), local entities (_ZZN...) and compiler clones
#     (.constprop, .isra, .part, .cold);
#   - in LIBRARY, every global or weak function that the build's objects define
#     (inline functions and template instances outside the namespace: the
#     linker keeps one copy of each, possibly another build's);
#   - in the build's object files, every function.
# The check fails when it finds no function of either build in LIBRARY (a
# stripped library would otherwise pass unchecked).
set -euo pipefail

if [ "$#" -ne 1 ] && [ "$#" -ne 3 ]; then
  echo "usage: $0 LIBRARY [GEN_OBJECTS SSE_OBJECTS]" >&2
  exit 2
fi
lib=$1
gen_objects=${2:-}
sse_objects=${3:-}
OBJDUMP=${OBJDUMP:-objdump}
NM=${NM:-nm}

for tool in "$OBJDUMP" "$NM" perl c++filt; do
  command -v "$tool" >/dev/null 2>&1 || { echo "check_disasm: $tool not found" >&2; exit 2; }
done
[ -f "$lib" ] || { echo "check_disasm: no such file: $lib" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

list_objects() {  # DIR, or object files separated by ';' -> one file a line
  if [ -d "$1" ]; then
    find "$1" -name '*.o' -type f | LC_ALL=C sort
  else
    local f
    tr ';' '\n' <<<"$1" | while IFS= read -r f; do
      [ -z "$f" ] && continue
      [ -f "$f" ] || { echo "check_disasm: no such object file: $f" >&2; return 1; }
      printf '%s\n' "$f"
    done
  fi
}

# Global and weak function symbols defined by each build's objects.
: >"$tmp/gen.syms"
: >"$tmp/sse.syms"
if [ -n "$gen_objects" ]; then
  for b in gen sse; do
    objects=$gen_objects
    [ "$b" = sse ] && objects=$sse_objects
    list_objects "$objects" >"$tmp/$b.objs" || exit 2
    [ -s "$tmp/$b.objs" ] || { echo "check_disasm: no object files of the $b build given" >&2; exit 2; }
    xargs -r -d '\n' "$NM" --defined-only <"$tmp/$b.objs" | awk '$2 ~ /^[TWi]$/ {print $3}' |
      LC_ALL=C sort -u >"$tmp/$b.syms"
  done
fi

disasm() {  # FILE... -> Intel-syntax disassembly without raw bytes
  "$OBJDUMP" -d --no-show-raw-insn -M intel "$@"
}

# The checker reads a disassembly on stdin. Mode "lib": attribute functions by
# name (namespace prefix, or listed in gen.syms / sse.syms). Mode "gen" or
# "sse": every function belongs to that build. Prints one line per violation
# (TAB-separated: build, mangled name, instruction) and a count line
# "#checked gen=N sse=M".
cat >"$tmp/check.pl" <<'PERL'
use strict;
use warnings;

my ($mode, $gen_syms, $sse_syms) = @ARGV;
my (%gen_sym, %sse_sym);
for my $pair ([$gen_syms, \%gen_sym], [$sse_syms, \%sse_sym]) {
  my ($file, $set) = @$pair;
  next unless defined $file && -s $file;
  open(my $fh, '<', $file) or die "$file: $!";
  while (<$fh>) { chomp; $set->{$_} = 1 if length; }
  close $fh;
}

# SSE (SSE1) instructions that may have an XMM operand.
my %sse1 = map { $_ => 1 } qw(
  addps addss andnps andps cmpps cmpss comiss cvtpi2ps cvtps2pi cvtsi2ss
  cvtss2si cvttps2pi cvttss2si divps divss ldmxcsr maxps maxss minps minss
  movaps movhlps movhps movlhps movlps movmskps movntps movss movups mulps
  mulss orps rcpps rcpss rsqrtps rsqrtss shufps sqrtps sqrtss stmxcsr subps
  subss ucomiss unpckhps unpcklps xorps);
for my $p (qw(eq lt le unord neq nlt nle ord)) { $sse1{"cmp${p}ps"} = 1; $sse1{"cmp${p}ss"} = 1; }

# Instructions that are never allowed in the generic build (besides any
# instruction with an MMX/XMM/YMM/ZMM operand).
my %not_gen = map { $_ => 1 } qw(
  ldmxcsr stmxcsr vldmxcsr vstmxcsr sfence lfence mfence clflush clflushopt
  clwb movnti prefetch prefetchw prefetchwt1 prefetchnta prefetcht0 prefetcht1
  prefetcht2 fisttp monitor mwait emms femms vzeroupper vzeroall);
# Instructions of SSE2 and later that have no XMM operand.
my %not_sse = map { $_ => 1 } qw(
  lfence mfence clflush clflushopt clwb movnti fisttp monitor mwait
  vzeroupper vzeroall prefetchw prefetchwt1);
# SSE2 and SSSE3 instructions in their MMX-register forms.
my %not_sse_mmx = map { $_ => 1 } qw(
  paddq psubq pmuludq movq2dq movdq2q pshufb phaddw phaddd phaddsw phsubw
  phsubd phsubsw pmaddubsw pmulhrsw psignb psignw psignd pabsb pabsw pabsd
  palignr);

my %prefix = map { $_ => 1 } qw(
  lock rep repe repz repne repnz data16 data32 addr16 addr32 cs ds es fs gs ss
  notrack bnd rex rex.w rex.r rex.x rex.b xacquire xrelease);

sub build_of {
  my ($name) = @_;
  return $mode if $mode ne 'lib';
  my $base = $name;
  $base =~ s/\@.*$//;                         # foo@plt, versioned names
  if ($base =~ /^_ZZ?N[rVKRO]*3bvr3(gen|sse)(?![EI])/) { return $1; }
  (my $plain = $base) =~ s/\..*$//;           # clone suffixes
  return 'gen' if $gen_sym{$base} || $gen_sym{$plain};
  return 'sse' if $sse_sym{$base} || $sse_sym{$plain};
  return '';
}

sub violation {
  my ($build, $insn) = @_;
  my $text = $insn;
  $text =~ s/\s+#.*$//;                       # objdump's address comments
  $text =~ s/<[^>]*>//g;                      # symbol names in operands
  $text =~ s/^\s+|\s+$//g;
  my @words = split /\s+/, $text;
  shift @words while @words && $prefix{lc $words[0]};
  return '' unless @words;
  my $mn = lc shift @words;
  my $ops = lc join(' ', @words);
  my $xmm = $ops =~ /\bxmm\d+\b/;
  my $wide = $ops =~ /\b[yz]mm\d+\b/;
  my $mmx = $ops =~ /\bmm[0-7]\b/;
  if ($build eq 'gen') {
    return 'vector register' if $xmm || $wide || $mmx;
    return 'SSE-family instruction' if $not_gen{$mn} || $mn =~ /^prefetch/;
    return 'AVX instruction' if $mn =~ /^v/ && $mn !~ /^verr|^verw/;
  } elsif ($build eq 'sse') {
    return 'AVX register' if $wide;
    return 'AVX instruction' if $mn =~ /^v/ && $mn !~ /^verr|^verw/ && $xmm;
    return 'SSE2-or-later instruction on XMM' if $xmm && !$sse1{$mn};
    return 'SSE2-or-later instruction' if $not_sse{$mn};
    return 'SSE2-or-later instruction on MMX' if $mmx && $not_sse_mmx{$mn};
  }
  return '';
}

my ($func, $build) = ('', '');
my %seen;
my %count = (gen => 0, sse => 0);
my %funcs_bad;
while (my $line = <STDIN>) {
  chomp $line;
  if ($line =~ /^[0-9a-f]+ <(.+)>:$/) {
    $func = $1;
    $build = build_of($func);
    if ($build ne '' && !$seen{"$build\t$func"}++) { $count{$build}++; }
    next;
  }
  next if $build eq '';
  next unless $line =~ /^\s*[0-9a-f]+:\t(.*)$/;
  my $insn = $1;
  my $why = violation($build, $insn);
  next if $why eq '';
  next if $funcs_bad{"$build\t$func"}++ >= 5;   # a few lines per function
  $insn =~ s/\s+/ /g;
  print "$build\t$func\t$insn\t$why\n";
}
print "#checked gen=$count{gen} sse=$count{sse}\n";
PERL

status=0
report() {  # WHERE RESULT-FILE
  local where=$1 file=$2
  if grep -qv '^#' "$file"; then
    status=1
    echo "check_disasm: violations in $where:"
    local last=""
    grep -v '^#' "$file" | while IFS=$'\t' read -r build func insn why; do
      if [ "$build:$func" != "$last" ]; then
        local what="generic build (x87 only)"
        [ "$build" = sse ] && what="SSE build (no SSE2)"
        printf '  %s: %s\n' "$what" "$(printf '%s\n' "${func%%@*}" | c++filt)"
        last="$build:$func"
      fi
      printf '      %-48s [%s]\n' "$insn" "$why"
    done
  fi
}

# 1. The shared library, functions attributed by name.
disasm "$lib" | perl "$tmp/check.pl" lib "$tmp/gen.syms" "$tmp/sse.syms" >"$tmp/lib.out"
report "$lib" "$tmp/lib.out"
counts=$(grep '^#checked' "$tmp/lib.out")
ngen=$(sed -n 's/.*gen=\([0-9]*\).*/\1/p' <<<"$counts")
nsse=$(sed -n 's/.*sse=\([0-9]*\).*/\1/p' <<<"$counts")
if [ "$ngen" -eq 0 ] || [ "$nsse" -eq 0 ]; then
  echo "check_disasm: found $ngen generic and $nsse SSE functions in $lib; is it stripped?" >&2
  status=1
fi
echo "check_disasm: $lib: $ngen generic-build and $nsse SSE-build functions checked"

# 2. The builds' object files, every function in them.
if [ -n "$gen_objects" ]; then
  for b in gen sse; do
    xargs -r -d '\n' "$OBJDUMP" -d --no-show-raw-insn -M intel <"$tmp/$b.objs" |
      perl "$tmp/check.pl" "$b" >"$tmp/$b.out"
    report "objects of the $b build" "$tmp/$b.out"
    n=$(sed -n "s/^#checked.*$b=\([0-9]*\).*/\1/p" "$tmp/$b.out")
    echo "check_disasm: $(wc -l <"$tmp/$b.objs") object files of the $b build: $n functions checked"
  done

  # Inline functions and template instances outside the build namespaces that
  # both builds define are merged by the linker (one build's copy serves both).
  # Harmless when the kept copy passes the checks above, but worth knowing.
  shared=$(LC_ALL=C comm -12 "$tmp/gen.syms" "$tmp/sse.syms" | grep -Ev '^__x86\.get_pc_thunk\.' || true)
  if [ -n "$shared" ]; then
    echo "check_disasm: note: functions defined by both the generic and the SSE build (merged by the linker):"
    printf '%s\n' "$shared" | c++filt | sed 's/^/  /'
  fi
fi

if [ "$status" -ne 0 ]; then
  echo "check_disasm: FAILED"
else
  echo "check_disasm: OK"
fi
exit "$status"
