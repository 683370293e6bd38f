#!/usr/bin/perl
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs COMMAND with a standard stream that its parent left non-blocking, as
# a program sharing a pipe or terminal may leave it, and not ready at first:
#   input:  standard input is a non-blocking pipe, fed this script's own
#           input one answer at a time, the first 0.3 s after the start;
#   output: standard output is a non-blocking pipe that is already full and
#           is drained after a second; what the command wrote is copied to
#           this script's own output.
# Ends with COMMAND's status (128 + the signal, if one ended it).
# Usage: perl nonblocking.pl input|output COMMAND...
use strict;
use warnings;
use Fcntl;
use Time::HiRes qw(sleep);

my ($mode, @command) = @ARGV;
die "usage: perl nonblocking.pl input|output COMMAND...\n"
  unless @command && ($mode eq 'input' || $mode eq 'output');
pipe(my $from, my $to) or die "pipe: $!";
my $shared = $mode eq 'input' ? $from : $to;
fcntl($shared, F_SETFL, fcntl($shared, F_GETFL, 0) | O_NONBLOCK) or die "fcntl: $!";

my $filled = 0;
if ($mode eq 'output') {
  my $n;
  $filled += $n while ($n = syswrite($to, 'x' x 4096));
  die "the pipe took $filled bytes, then: $!" unless $!{EAGAIN} && $filled > 0;
}
my $input = $mode eq 'input' ? do { local $/; <STDIN> } : '';

my $pid = fork() // die "fork: $!";
if ($pid == 0) {
  # A duplicate shares the open file description, O_NONBLOCK included.
  if ($mode eq 'input') { open(STDIN, '<&', $from) or die "stdin: $!" }
  else { open(STDOUT, '>&', $to) or die "stdout: $!" }
  exec @command or die "exec $command[0]: $!";
}

if ($mode eq 'input') {
  close $from;
  local $SIG{PIPE} = 'IGNORE';  # the command may end before it has read all
  for my $answer ($input =~ /\s*\S*\s*/g) {
    next unless length $answer;
    sleep 0.3;
    syswrite($to, $answer) // last;
  }
  close $to;
} else {
  close $to;
  sleep 1;
  my $left = $filled;
  while ($left > 0) {
    my $n = sysread($from, my $junk, $left) or die "the filler ended early";
    $left -= $n;
  }
  local $/;
  print <$from> // '';
}
waitpid($pid, 0);
exit($? & 127 ? 128 + ($? & 127) : $? >> 8);
