#!/usr/bin/perl
# Reads and writes Palm databases with Debian's Palm::PDB, an implementation
# independent of ours, so that the tests can check our files against it.
#
#   pdb_cross_check.pl read FILE
#       prints the header fields and one line per record
#   pdb_cross_check.pl write FILE NAME TYPE CREATOR APPINFO_HEX RECORD_HEX...
#       writes a record database; each record is HEX, or
#       CATEGORY:SECRET:HEX to set its category and private flag
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

my $command = shift @ARGV // '';

if ($command eq 'read') {
  my $pdb = Palm::PDB->new;
  $pdb->Load($ARGV[0]) or die "cannot load $ARGV[0]\n";
  print "name=$pdb->{name}\n";
  print "type=$pdb->{type}\n";
  print "creator=$pdb->{creator}\n";
  print "version=$pdb->{version}\n";
  print "backup=", ($pdb->{attributes}{Backup} ? 1 : 0), "\n";
  print "appinfo=", unpack('H*', $pdb->{appinfo} // ''), "\n";
  my @records = @{$pdb->{records} // []};
  print "records=", scalar @records, "\n";
  for my $r (@records) {
    printf "record id=%d category=%d secret=%d dirty=%d data=%s\n", $r->{id}, $r->{category} // 0,
      ($r->{attributes}{Secret} ? 1 : 0), ($r->{attributes}{Dirty} ? 1 : 0), unpack('H*', $r->{data});
  }
} elsif ($command eq 'write') {
  my ($file, $name, $type, $creator, $appinfo, @records) = @ARGV;
  my $pdb = Palm::Raw->new;
  $pdb->{name} = $name;
  $pdb->{type} = $type;
  $pdb->{creator} = $creator;
  $pdb->{version} = 2;
  $pdb->{appinfo} = pack('H*', $appinfo);
  for my $given (@records) {
    my ($category, $secret, $hex) = $given =~ /^(\d+):(\d):([0-9a-f]*)$/ ? ($1, $2, $3) : (0, 0, $given);
    my $r = $pdb->append_Record;
    $r->{data} = pack('H*', $hex);
    $r->{category} = $category;
    $r->{attributes} = {Secret => $secret ? 1 : 0};
  }
  $pdb->Write($file) or die "cannot write $file\n";
} else {
  die "usage: pdb_cross_check.pl read FILE | write FILE NAME TYPE CREATOR APPINFO_HEX RECORD_HEX...\n";
}
